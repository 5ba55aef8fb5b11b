// SPDX-License-Identifier: Apache-2.0
#include "SecondLook.h"

#include "common/Log.h"
#include "ocr/PageReader.h"

#include <algorithm>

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

} // namespace ocr
