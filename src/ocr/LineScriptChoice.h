// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"
#include "ocr/LineScripts.h"

#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>
#include <vector>

namespace ocr {

class PageReader;
class TesseractModels;

// Chooses the model line by line, once the page has been read with one: the lines that
// model read unsurely or outside its script are read again by the models of the scripts
// their ink and reading suggest, and each keeps its most convincing reading. A Russian
// heading over Chinese, Japanese and German lines comes out in four scripts.
class LineScriptChoice {
public:
    // padded is the page the reader reads; content its part that holds the input and rows
    // the ink rows of that part, top to bottom; ground the luminance of its background.
    LineScriptChoice(PageReader& reader, TesseractModels& models, const cv::Mat& padded,
                     const cv::Rect& content, const std::vector<cv::Range>& rows, int ground);

    // Replaces lines whose reading another model betters; home is the user's languages and
    // chinese the Chinese model to try.
    void choose(std::vector<engine::Line>& lines, const QString& home, const QString& chinese);

private:
    // Lines that share rows of ink, read again together: their rows in padded, their
    // reading so far, and the models still to try on them.
    struct Band {
        cv::Range rows;
        std::vector<std::size_t> lines; // indexes into the page's lines
        engine::Line present;
        linescripts::Look look;
        QStringList untried;
        QStringList tried;
        bool changed = false;
    };

    std::vector<Band> bandsOf(const std::vector<engine::Line>& lines,
                              const std::vector<std::size_t>& chosen) const;
    // Each band's reading by model, all bands read at once stacked on one image; an empty
    // line for a band the model found nothing in.
    std::vector<engine::Line> readStacked(const QString& model, const std::vector<Band*>& bands);
    // Tries the bands' untried models in turn until each is convincing or has none left;
    // returns the models that bettered a band.
    QStringList tryModels(std::vector<Band>& bands);
    void noteJapanese(const engine::Line& line);

    PageReader& reader;
    TesseractModels& models;
    const cv::Mat& padded;
    const cv::Rect content;
    const std::vector<cv::Range>& rows;
    const int ground;
    scripts::Kana kana = scripts::Kana::Needed; // NotNeeded once a line is surely Japanese
};

} // namespace ocr
