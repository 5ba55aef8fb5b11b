// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <QString>
#include <opencv2/core.hpp>
#include <vector>

namespace ocr {

class PageReader;
class TesseractModels;

// Prose in Latin letters that the user's languages read without full confidence may be in
// another Latin-script language, with letters they lack: it is read again by the model of
// every Latin-script language, and then by the model of the language whose own letters
// show (Czech, Polish, Turkish, Vietnamese), each line keeping its surest reading.
class AccentedProse {
public:
    // padded is the page the reader reads; home the user's languages.
    AccentedProse(PageReader& reader, TesseractModels& models, const cv::Mat& padded, QString home);

    // Reads lines' prose again when it makes up half of characters or more and is not all
    // read surely.
    void reRead(std::vector<engine::Line>& lines, int characters);
    // Whether lines, a first reading with the user's languages, are mostly prose not all read
    // surely: the model of every Latin-script language is then likely to read it again.
    static bool mayReadAgain(const std::vector<engine::Line>& lines);

private:
    // The lines of prose the user's languages (or, once, the Latin model) read, and where;
    // their characters, and the confidence of their spelled words weighted by the words'
    // characters.
    cv::Rect proseOf(const std::vector<engine::Line>& lines, int& proseCharacters, double& weighted,
                     int& wordCharacters) const;
    bool isProse(const engine::Line& line) const;
    // Reads the prose again with model; returns whether it could. Each line keeps the surer
    // reading, or the model's when it is the language whose own letters the page shows
    // (ownLetters) and reads the line nearly as surely: the other lines' letters speak for
    // it.
    bool readWith(const QString& model, const cv::Rect& prose, std::vector<engine::Line>& lines,
                  bool ownLetters);

    PageReader& reader;
    TesseractModels& models;
    const cv::Mat& padded;
    const QString home;
    QString latin; // the model that read the prose again first
};

} // namespace ocr
