// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <QString>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace ocr {

class PageReader;
class TesseractModels;

// Prose in Latin letters that the user's languages read without full confidence may be in
// another Latin-script language, with letters they lack. When its common words name the
// language, that language's model reads it again; otherwise the model of every Latin-script
// language does, and then the model of the language whose own letters show (Czech, Polish,
// Turkish, Vietnamese), each line keeping its surest reading.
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
    // The model likely to read lines' prose again: the language their common words name,
    // unless it is one of home's, or else the model of every Latin-script language.
    static QString likelyModel(const std::vector<engine::Line>& lines, const QString& home);

private:
    // The lines of prose the user's languages (or, once, the Latin model) read, and where;
    // their characters, and the confidence of their spelled words weighted by the words'
    // characters.
    cv::Rect proseOf(const std::vector<engine::Line>& lines, int& proseCharacters, double& weighted,
                     int& wordCharacters) const;
    bool isProse(const engine::Line& line) const;
    // The language named by the common words of the prose read so far, unless it is home's.
    QString namedLanguage(const std::vector<engine::Line>& lines) const;
    // Each prose line that reading, the prose read again by the model of the language its
    // words name, reads surely takes that reading: a language's own model reads its lines at
    // 90-97, another language's lines lower. Returns the characters of the lines taken.
    int keepSure(const std::vector<engine::Line>& reading, const QString& language,
                 std::vector<engine::Line>& lines);
    // The prose read again with model, or nothing when model or home's could not start.
    std::optional<std::vector<engine::Line>> readAgain(const QString& model, const cv::Rect& prose);
    // Each prose line keeps the surer reading, or the model's when it is the language the
    // page is in (ownLanguage) and reads the line nearly as surely: the other lines speak
    // for it.
    void keep(const std::vector<engine::Line>& again, const QString& model,
              std::vector<engine::Line>& lines, bool ownLanguage);

    PageReader& reader;
    TesseractModels& models;
    const cv::Mat& padded;
    const QString home;
    QString latin; // the model that read the prose again first
};

} // namespace ocr
