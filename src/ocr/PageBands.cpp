// SPDX-License-Identifier: Apache-2.0
#include "PageBands.h"

#include <algorithm>
#include <climits>
#include <opencv2/imgproc.hpp>
#include <optional>

namespace ocr::bands {

namespace {

// Fewer rows than this are recognised in one go: a sample would be most of the page.
constexpr std::size_t kMinRowsToCut = 3;
// The rest of a page of fewer rows than this is read by one engine: a part of one row or
// two would save less than a second reading's own overhead.
constexpr std::size_t kMinRowsToSplitRest = 5;

// A glyph cell that spans at least this much of its row's height stands as tall as the row.
// Latin and Cyrillic lower case (an x-height of about 0.55 of the row) stays below 0.8;
// Chinese, Japanese and Korean glyphs span 0.8-1.0 of it.
constexpr double kFullHeight = 0.8;
// Ink runs met going down a column, on average over the row's inked columns: Latin and
// Cyrillic text, capitals and digits included, 1.4-2.0; Han 2.4-3.1, Hangul 2.0-2.7,
// Japanese with its kana 1.8-2.1.
constexpr double kManyStrokes = 1.95;

// A Hangul row has at least this many vowel bars standing apart per character cell (a square
// as wide as the row is high), and fewer holes than this. Measured on rows of 13-16 px at 1x
// and 2x: Hangul 0.31-0.89 bars (most above 0.45) and 0.31-0.71 holes; Chinese and Japanese
// at most 0.39 bars, and those with more than 0.3 bars have 1.0 holes or more.
constexpr double kHangulBars = 0.4;
constexpr double kHangulHoles = 0.9;
// A bar is at least this long and at most this thick, in row heights.
constexpr double kBarLength = 0.5;
constexpr double kBarThickness = 0.25;

// The row's ink as 0/1, dark text on light.
cv::Mat inkOf(const cv::Mat& page, const cv::Range& row) {
    cv::Mat ink;
    cv::threshold(page.rowRange(row), ink, 0, 1, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    return ink;
}

} // namespace

std::vector<cv::Range> inkRows(const cv::Mat& page) {
    std::vector<cv::Range> rows;
    if (page.empty())
        return rows;
    cv::Mat ink;
    cv::threshold(page, ink, 0, 1, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat perRow;
    cv::reduce(ink, perRow, 1, cv::REDUCE_SUM, CV_32S);
    int start = -1;
    for (int y = 0; y <= page.rows; ++y) {
        const bool inked = y < page.rows && perRow.at<int>(y) > 0;
        if (inked && start < 0)
            start = y;
        if (!inked && start >= 0) {
            rows.emplace_back(start, y);
            start = -1;
        }
    }
    // The marks above a capital at the start of a line (Ü, Й, É) stand apart from it by a
    // pixel or two: they belong to the nearer row of letters.
    int tallest = 0;
    for (const cv::Range& row : rows)
        tallest = std::max(tallest, row.size());
    const int thin = tallest / 3;
    for (std::size_t i = 0; i < rows.size() && rows.size() > 1;) {
        if (rows[i].size() >= thin) {
            ++i;
            continue;
        }
        const int above = i > 0 ? rows[i].start - rows[i - 1].end : INT_MAX;
        const int below = i + 1 < rows.size() ? rows[i + 1].start - rows[i].end : INT_MAX;
        if (std::min(above, below) > thin) {
            ++i;
            continue;
        }
        if (below <= above) {
            rows[i + 1].start = rows[i].start;
        } else {
            rows[i - 1].end = rows[i].end;
        }
        rows.erase(rows.begin() + std::ptrdiff_t(i));
    }
    return rows;
}

int sampleCut(const std::vector<cv::Range>& rows) {
    if (rows.size() < kMinRowsToCut)
        return 0;
    return (rows[0].end + rows[1].start) / 2;
}

int restCut(const std::vector<cv::Range>& rows) {
    if (rows.size() < kMinRowsToSplitRest)
        return 0;
    // Rows 1..last go to the engine beside the sample's, the others to the sample's after it.
    const std::size_t last = rows.size() / 2;
    return (rows[last].end + rows[last + 1].start) / 2;
}

namespace {

// How the glyphs of a row stand in it: the median height of its glyph cells (columns of
// ink between blank ones) as a share of the row's, and the ink runs met going down a
// column, on average over the inked columns. Nothing for a row too small to tell.
struct Cells {
    double medianHeight = 0;
    double runsPerColumn = 0;
};

std::optional<Cells> cellsOf(const cv::Mat& page, const cv::Range& row) {
    const int height = row.size();
    // Too few pixels to see strokes in.
    if (page.empty() || height < 8)
        return std::nullopt;
    const cv::Mat ink = inkOf(page, row);
    std::vector<double> cellHeights;
    long runs = 0, inkedColumns = 0;
    int cellStart = -1, cellTop = height, cellBottom = -1;
    for (int x = 0; x <= ink.cols; ++x) {
        int top = height, bottom = -1, columnRuns = 0;
        if (x < ink.cols) {
            bool previous = false;
            for (int y = 0; y < height; ++y) {
                const bool inked = ink.at<uchar>(y, x) != 0;
                if (inked) {
                    top = std::min(top, y);
                    bottom = y;
                    if (!previous)
                        ++columnRuns;
                }
                previous = inked;
            }
        }
        if (bottom >= 0) {
            ++inkedColumns;
            runs += columnRuns;
            if (cellStart < 0)
                cellStart = x;
            cellTop = std::min(cellTop, top);
            cellBottom = std::max(cellBottom, bottom);
        } else if (cellStart >= 0) {
            cellHeights.push_back(double(cellBottom - cellTop + 1) / height);
            cellStart = -1;
            cellTop = height;
            cellBottom = -1;
        }
    }
    if (cellHeights.size() < 2 || inkedColumns == 0)
        return std::nullopt;
    const auto middle = cellHeights.begin() + std::ptrdiff_t(cellHeights.size() / 2);
    std::nth_element(cellHeights.begin(), middle, cellHeights.end());
    return Cells{*middle, double(runs) / double(inkedColumns)};
}

} // namespace

bool looksLikeSquareScript(const cv::Mat& page, const cv::Range& row) {
    const std::optional<Cells> cells = cellsOf(page, row);
    return cells && cells->medianHeight >= kFullHeight && cells->runsPerColumn >= kManyStrokes;
}

bool fillsRowHeight(const cv::Mat& page, const cv::Range& row) {
    const std::optional<Cells> cells = cellsOf(page, row);
    return cells && cells->medianHeight >= kFullHeight;
}

bool looksLikeHangul(const cv::Mat& page, const cv::Range& row) {
    const int height = row.size();
    if (page.empty() || height < 8)
        return false;
    const cv::Mat ink = inkOf(page, row);
    cv::Mat perColumn;
    cv::reduce(ink, perColumn, 0, cv::REDUCE_SUM, CV_32S);
    int first = -1, last = -1;
    for (int x = 0; x < ink.cols; ++x) {
        if (perColumn.at<int>(x) > 0) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    if (first < 0)
        return false;
    const double cells = double(last - first + 1) / height;
    // Outer outlines are the letters; outlines inside one are its holes.
    std::vector<std::vector<cv::Point>> outlines;
    std::vector<cv::Vec4i> nesting;
    cv::findContours(ink, outlines, nesting, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    int bars = 0, holes = 0;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        if (nesting[i][3] >= 0) {
            ++holes;
            continue;
        }
        const cv::Rect box = cv::boundingRect(outlines[i]);
        const int length = std::max(box.width, box.height);
        const int thickness = std::min(box.width, box.height);
        if (length >= kBarLength * height && thickness <= kBarThickness * height)
            ++bars;
    }
    return bars >= kHangulBars * cells && holes < kHangulHoles * cells;
}

int pieceEnd(const cv::Mat& page, const cv::Range& row, int rowHeights) {
    const int from = row.size() * rowHeights;
    if (page.empty() || from >= page.cols)
        return page.cols;
    cv::Mat perColumn;
    cv::reduce(inkOf(page, row), perColumn, 0, cv::REDUCE_SUM, CV_32S);
    // The widest blank run a little past from: a space between words rather than between
    // two letters of one, where a cut would leave the model half a word.
    const int to = std::min(page.cols, from + from * 2 / 5);
    int bestStart = -1, bestWidth = 0, start = -1;
    for (int x = from; x <= page.cols; ++x) {
        const bool blank = x < page.cols && perColumn.at<int>(x) == 0;
        if (blank && start < 0)
            start = x;
        if (!blank && start >= 0) {
            if (x - start > bestWidth) {
                bestStart = start;
                bestWidth = x - start;
            }
            start = -1;
        }
        if (!blank && x >= to && bestStart >= 0)
            break;
    }
    return bestStart >= 0 ? std::min(page.cols, bestStart + bestWidth / 2) : page.cols;
}

} // namespace ocr::bands
