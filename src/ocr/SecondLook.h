// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"
#include "ocr/InkCoverage.h"

#include <QString>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace ocr {

class PageReader;
class TesseractModels;

// A second look at what the page's reading got wrong for its size: the engine takes a
// line's size from its largest text, so small text beside large text is read as nothing or
// as nonsense. Each such part is read again on its own.
class SecondLook {
public:
    // padded is the page the reader reads, content its part that holds the input.
    SecondLook(PageReader& reader, const cv::Mat& padded, const cv::Rect& content);

    // The marks of ink of a letter's size in the content, and those outside every line.
    ink::Coverage coverage(const std::vector<engine::Line>& lines) const;
    // Runs of ink outside every line are read again by engine (the model named model); the
    // lines it reads surely join lines.
    void readUnreadInk(std::vector<engine::Line>& lines, tesseract::TessBaseAPI& engine,
                       const QString& model);
    // Runs of words of one size in lines of two sizes, read unsurely, are read again on
    // their own by the line's model, and keep the new reading when it is surer.
    void readMixedSizes(std::vector<engine::Line>& lines, TesseractModels& models);

    // Short words of monospace lines that cover more cells than their characters, or hold
    // a sign no other word of their line has, are read again a cell at a time, and take
    // the cells' reading when each cell reads surely as one character.
    void readMonospaceCells(std::vector<engine::Line>& lines, TesseractModels& models);

private:
    // The character the engine reads in cell alone, with its confidence; nothing unless it
    // reads exactly one.
    std::optional<engine::Word> readCell(const cv::Rect& cell, tesseract::TessBaseAPI& engine);
    void readAgain(engine::Line& line, std::size_t first, std::size_t last,
                   tesseract::TessBaseAPI& engine);

    PageReader& reader;
    const cv::Mat& padded;
    const cv::Rect content;
};

} // namespace ocr
