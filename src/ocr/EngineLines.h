// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <opencv2/core.hpp>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// The words and lines Tesseract reads, with their boxes and confidence, and how the
// readings of two models are weighed and combined.
namespace ocr::engine {

// Below this confidence (the engine's, 0-100, per character) a text may be in another
// script than the model's: English reads Russian at 20-65 and Chinese, Japanese or Korean
// at 0-45, while English it reads at 85-97, code and terminals rarely below 50.
constexpr double kForeign = 60;
// Below this a line is read without full confidence: English reads English at 85-97.
constexpr double kDoubtful = 75;
// Lines this short say too little to go by.
constexpr int kMinCharacters = 4;
// Another model's reading replaces the first one when it is this much more confident.
constexpr double kBetterBy = 10;

// One word as the engine read it, its box in the padded image's pixels.
struct Word {
    cv::Rect box;
    QString text;
    double confidence = 0;
    bool gapBefore = true;
};

// One line as the engine read it.
struct Line {
    QString model; // the one that read it
    cv::Rect box;
    std::vector<Word> words;
    double confidence = 0; // per character
    int characters = 0;

    // Sets characters and confidence from the words.
    void measure();
    QString text() const;
};

// The confidence of lines taken together, per character; lines too short to tell count
// for nothing. Negative when no line says enough.
double confidenceOf(const std::vector<Line>& lines);

// Lines read by one model, and how confidently it read them.
struct Text {
    Text() = default;
    Text(QString model, std::vector<Line> read)
        : model(std::move(model)), lines(std::move(read)), confidence(confidenceOf(lines)) {}

    QString model;
    std::vector<Line> lines;
    double confidence = -1;
};

// The text lines the engine read in the image it was last given, left to right, with
// the confidence of their words.
std::vector<Line> readLines(tesseract::TessBaseAPI& engine);

// Another model's reading of a line, with each of its words replaced by the first
// reading's word in the same place where that one was read with more confidence: an
// English name in a Russian sentence stays English.
Line merged(const Line& first, const Line& other);

QString textOf(const std::vector<Line>& lines);

// Words of letters, as in running text rather than code or a terminal.
bool isProse(const Line& line);

// How much of b's height a overlaps.
double verticalOverlap(const cv::Rect& a, const cv::Rect& b);

} // namespace ocr::engine
