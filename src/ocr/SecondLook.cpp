// SPDX-License-Identifier: Apache-2.0
#include "SecondLook.h"

#include "common/Log.h"
#include "ocr/MonospaceCells.h"
#include "ocr/PageReader.h"
#include "ocr/Scripts.h"
#include "ocr/TesseractModels.h"
#include "ocr/WordSizes.h"

#include <algorithm>
#include <tesseract/baseapi.h>

namespace ocr {

namespace {

using engine::Line;

// Pieces of ink this high count as text's marks, in pixels of the prepared image: from the
// x-height of small print on a capture too wide to be doubled to a large heading's capital.
// Smaller ink is dots, accents and noise; larger, pictures and frames.
constexpr int kSmallestMark = 5;
constexpr int kLargestMark = 200;
// Unread ink is read again in runs of at least this many marks: a short word, not an icon.
constexpr int kMarksOfAWord = 3;
// Blank around a part read on its own, at least: as around the page.
constexpr int kMargin = 16;
// A sign a monospace line has nowhere else is taken for the letter, digit or mark of ASCII
// its cell reads as alone, when read at least this surely: a dotted zero read alone as "0"
// comes at 60-90, the sign it was first read as at 60-70.
constexpr double kSignRead = 50;

} // namespace

SecondLook::SecondLook(PageReader& reader, const cv::Mat& padded, const cv::Rect& content)
    : reader(reader), padded(padded), content(content) {}

ink::Coverage SecondLook::coverage(const std::vector<Line>& lines) const {
    std::vector<cv::Rect> read;
    for (const Line& line : lines) {
        // Accents and the dots above a line may stand outside the engine's box for it.
        const int reach = line.box.height / 4;
        read.push_back(line.box + cv::Size(0, 2 * reach) - cv::Point(0, reach));
    }
    return ink::coverage(padded, content, read, kSmallestMark, kLargestMark);
}

void SecondLook::readUnreadInk(std::vector<Line>& lines, tesseract::TessBaseAPI& engine,
                               const QString& model) {
    const cv::Rect whole(0, 0, padded.cols, padded.rows);
    const ink::Coverage unread = coverage(lines);
    for (const cv::Rect& run : ink::runsOf(unread.unreadBoxes, kMarksOfAWord)) {
        const int reach = std::max(kMargin, run.height / 2);
        const cv::Rect around = whole & cv::Rect(run.x - reach, run.y - reach,
                                                 run.width + 2 * reach, run.height + 2 * reach);
        for (Line& line : reader.read(engine, around)) {
            if (line.confidence < engine::kDoubtful || line.characters < kMarksOfAWord)
                continue;
            qCDebug(Log::ocr, "engine: a line read as nothing at first: %s",
                    qUtf8Printable(line.text()));
            line.model = model;
            lines.push_back(std::move(line));
        }
    }
}

void SecondLook::readMixedSizes(std::vector<Line>& lines, TesseractModels& models) {
    for (Line& line : lines) {
        // Chinese and Japanese words are the engine's pieces of a run of characters, with
        // boxes of any height: their sizes say nothing.
        if (line.model == QLatin1String("jpn") || scripts::isChinese(line.model))
            continue;
        const std::vector<sizes::Run> runs = sizes::unsureRunsOfOneSize(line);
        tesseract::TessBaseAPI* engine = runs.empty() ? nullptr : models.model(line.model);
        if (!engine)
            continue;
        // From the last run back, so that the first runs' words keep their places.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            readAgain(line, run->first, run->last, *engine);
    }
}

void SecondLook::readAgain(Line& line, std::size_t first, std::size_t last,
                           tesseract::TessBaseAPI& engine) {
    std::vector<engine::Word>& words = line.words;
    cv::Rect box = words[first].box;
    double weighted = 0;
    int characters = 0;
    for (std::size_t i = first; i <= last; ++i) {
        box |= words[i].box;
        weighted += words[i].confidence * double(words[i].text.size());
        characters += int(words[i].text.size());
    }
    // Blank around the run, but none of the neighbouring words of the other size.
    const int left = first > 0 ? words[first - 1].box.br().x : 0;
    const int right = last + 1 < words.size() ? words[last + 1].box.x : padded.cols;
    const int x0 = std::max(left + 1, box.x - kMargin);
    const int x1 = std::min(right - 1, box.br().x + kMargin);
    const int reach = std::max(kMargin, box.height / 2);
    const cv::Rect around = cv::Rect(0, 0, padded.cols, padded.rows) &
                            cv::Rect(x0, box.y - reach, x1 - x0, box.height + 2 * reach);
    if (around.empty())
        return;
    std::vector<engine::Word> again;
    for (const Line& read : reader.read(engine, around))
        again.insert(again.end(), read.words.begin(), read.words.end());
    Line reading;
    reading.words = again;
    reading.measure();
    if (again.empty() || reading.confidence <= weighted / std::max(1, characters))
        return;
    qCDebug(Log::ocr, "engine: words of another size read again: %s",
            qUtf8Printable(reading.text()));
    again.front().gapBefore = true;
    words.erase(words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(last + 1));
    words.insert(words.begin() + std::ptrdiff_t(first), again.begin(), again.end());
    line.box = words.front().box;
    for (const engine::Word& word : words)
        line.box |= word.box;
    line.measure();
}

void SecondLook::readMonospaceCells(std::vector<Line>& lines, TesseractModels& models) {
    for (Line& line : lines) {
        const std::vector<monospace::Doubt> doubts =
            monospace::doubtfulWords(line, monospace::advanceOf(line));
        tesseract::TessBaseAPI* engine = doubts.empty() ? nullptr : models.model(line.model);
        if (!engine)
            continue;
        engine->SetPageSegMode(tesseract::PSM_SINGLE_CHAR);
        for (const monospace::Doubt& doubt : doubts) {
            engine::Word again = line.words[doubt.word];
            again.text.clear();
            again.confidence = 100;
            for (const cv::Rect& cell : doubt.cells) {
                const std::optional<engine::Word> read = readCell(cell, *engine);
                if (!read || read->confidence < (doubt.sign ? kSignRead : engine::kDoubtful) ||
                    (doubt.sign && read->text[0].unicode() >= 0x80)) {
                    again.text.clear();
                    break;
                }
                again.text += read->text;
                again.confidence = std::min(again.confidence, read->confidence);
            }
            if (again.text.isEmpty() || again.text == line.words[doubt.word].text)
                continue;
            qCDebug(Log::ocr, "engine: %s read again a cell at a time: %s",
                    qUtf8Printable(line.words[doubt.word].text), qUtf8Printable(again.text));
            line.words[doubt.word] = std::move(again);
        }
        engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        line.measure();
    }
}

std::optional<engine::Word> SecondLook::readCell(const cv::Rect& cell,
                                                 tesseract::TessBaseAPI& engine) {
    const cv::Rect inside = cell & cv::Rect(0, 0, padded.cols, padded.rows);
    if (inside.empty())
        return std::nullopt;
    cv::Mat alone(inside.height + 2 * kMargin, inside.width + 2 * kMargin, CV_8U,
                  cv::Scalar::all(padded.at<uchar>(0, 0)));
    padded(inside).copyTo(alone(cv::Rect(kMargin, kMargin, inside.width, inside.height)));
    std::vector<engine::Word> words;
    for (const Line& line : reader.read(engine, alone, inside.tl() - cv::Point(kMargin, kMargin)))
        words.insert(words.end(), line.words.begin(), line.words.end());
    if (words.size() != 1 || words.front().text.toUcs4().size() != 1)
        return std::nullopt;
    return words.front();
}

} // namespace ocr
