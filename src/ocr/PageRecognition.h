// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"
#include "ocr/PageReader.h"
#include "ocr/SharedRest.h"
#include "ocr/TextPolarity.h"
#include "ocr/TextRecognizer.h"

#include <QImage>
#include <QString>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace ocr {

class ChineseVariantJudge;
class TesseractModels;

// One image read by the recogniser's models, step by step: its first row tells which
// model reads the page, that model reads the rest, and lines it reads badly are read
// again by others. Each step leaves what the next one needs in the members below.
class PageRecognition {
public:
    // Prepares the page: the image's luminance, dark text on light, inside a margin.
    // Nothing for an image without pixels.
    static std::optional<polarity::Page> prepare(const QImage& image);

    // models must have started. Reading stops early once *stop is set, when stop is given.
    PageRecognition(TesseractModels& models, ChineseVariantJudge& variants, polarity::Page prepared,
                    const std::atomic<bool>* stop = nullptr);

    // The page's lines, one observation each; an error when the user's own languages
    // cannot be read with.
    RecognitionResult run();

private:
    void setHeadingsApart();
    void readHeadings();
    void cutSample();
    std::optional<QString> chooseModel();
    bool homeReadsPiece();
    void tryOtherScripts();
    void applyModel();
    void continueRow();
    void readRestAside();
    cv::Rect restOfPage() const;
    void readRest();
    void chooseLineScripts();
    void reReadAccentedProse();
    void readUnreadInk();
    void stripFurniture();
    void measureInk(RecognitionResult& result);
    std::vector<Observation> observations() const;

    TesseractModels& models;
    polarity::Page page;
    const cv::Mat& padded;
    const cv::Mat content; // the input's part of padded
    const cv::Rect whole;
    const QString home; // the user's own languages
    PageReader reader;

    struct Apart {
        cv::Rect box; // in padded
        cv::Mat pixels;
    };
    std::vector<Apart> headings; // set apart from the page, read on their own

    std::vector<cv::Range> rows; // the ink rows of content
    int cut = 0;                 // where the sample ends in content; 0 when it is all
    cv::Rect sample;             // the first row, or the whole page
    cv::Rect piece;              // a short piece of the first row
    int end = 0;                 // where the piece ends

    std::optional<engine::Text> found; // the model the first row chose, and its reading
    engine::Text text;                 // the sample's (or the page's) reading
    bool readWhole = false;            // text already holds the whole page

    // The rest of the page as the user's languages read it, begun beside the sample.
    std::unique_ptr<SharedRest> shared;
    std::vector<engine::Line> lines;
    QString current;    // the model most lines were read with
    int characters = 0; // in every line, as first read
};

} // namespace ocr
