// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <future>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace ocr {

class ChineseVariantJudge;
class TesseractModels;

// The page being recognised (dark on light, padded) and the engines that have read parts
// of it: reads regions with a model, and tries models in turn to find the one for a text's
// script. The engines let go of the page when the reader is done.
class PageReader {
public:
    // Every read stops early once *stop is set, when stop is given.
    PageReader(TesseractModels& models, ChineseVariantJudge& variants, const cv::Mat& padded,
               const std::atomic<bool>* stop = nullptr);
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // The lines engine reads in region, their boxes in the padded image; nothing when it
    // fails.
    std::vector<engine::Line> read(tesseract::TessBaseAPI& engine, const cv::Rect& region);
    // The lines engine reads in image, their boxes moved by offset.
    std::vector<engine::Line> read(tesseract::TessBaseAPI& engine, const cv::Mat& image,
                                   cv::Point offset);
    // read(engine, region) for an engine no other thread uses meanwhile, which lets go of
    // the page when it is done: safe beside other reads of the page.
    std::vector<engine::Line> readApart(tesseract::TessBaseAPI& engine,
                                        const cv::Rect& region) const;

    // The script the engine's script detection sees in region ("Latin", "Cyrillic", "Han"),
    // empty when it cannot tell or is not installed.
    QString detectScript(const cv::Rect& region);
    // Reads region again with the models for its script (detected unless given) and
    // replaces text with the most confident reading when that is clearly better.
    bool readInOtherScript(const cv::Rect& region, engine::Text& text,
                           std::optional<QString> script = std::nullopt);
    // The most confident reading of region by text's model and the candidates, tried in
    // turn until one convinces.
    std::optional<engine::Text> bestReading(const cv::Rect& region, const QStringList& candidates,
                                            std::optional<engine::Text> best);
    // The first of candidates that reads a piece of the first row convincingly and in its
    // own script, trying each in turn; a Chinese model reads the whole sample, and its
    // reading comes back with it.
    std::optional<engine::Text> probe(const QStringList& candidates, const cv::Rect& piece,
                                      const cv::Rect& sample);
    // The models for Chinese, Japanese and Korean in the order they are tried: first (or
    // the user's own language among them), then the cheapest to try.
    QStringList squareScriptModels(const QString& first = {}) const;
    // Simplified or Traditional Chinese (or Japanese after all): the most confident
    // reading of sample, starting from first's.
    std::optional<engine::Text> readChinese(const cv::Rect& sample, engine::Text first);

private:
    // Gives engine the region as an image of its own. (The engine's own sub-rectangles
    // read garbage for any but the bottom part of an image: its network takes the lines
    // from the wrong rows.)
    void give(tesseract::TessBaseAPI& engine, const cv::Rect& region);
    void give(tesseract::TessBaseAPI& engine, const cv::Mat& part);
    std::vector<engine::Line> recognize(tesseract::TessBaseAPI& engine, const cv::Mat& image,
                                        cv::Point offset) const;
    // The Chinese model for the form text's characters are drawn in on the page, judged by
    // their glyphs; empty when they do not tell.
    QString chineseDrawn(const cv::Rect& region, const engine::Text& text);
    void startNextAside(const QString& candidate, const QStringList& queue);

    TesseractModels& models;
    ChineseVariantJudge& variants;
    const cv::Mat& padded;
    const std::atomic<bool>* stop;
    std::vector<tesseract::TessBaseAPI*> used;
    QStringList probed; // the models tried on the first row
};

} // namespace ocr
