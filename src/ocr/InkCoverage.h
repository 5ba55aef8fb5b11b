// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <opencv2/core.hpp>
#include <vector>

// How much of the ink on a page that looks like text the recogniser's lines cover: the
// measure of text lost without a word, which a reading that succeeds elsewhere in the
// region would otherwise hide.
namespace ocr::ink {

struct Coverage {
    int marks = 0;  // pieces of ink of a letter's size
    int unread = 0; // of them, those in none of the lines read
    std::vector<cv::Rect> unreadBoxes;

    // The share of the marks that were read as nothing; 0 without marks.
    double unreadShare() const { return marks > 0 ? double(unread) / marks : 0; }
};

// The marks of area in page (dark text on light, 8-bit) between minHeight and maxHeight
// pixels high, and how many of them have their middle in none of the boxes read.
Coverage coverage(const cv::Mat& page, const cv::Rect& area, const std::vector<cv::Rect>& read,
                  int minHeight, int maxHeight);

// The unread marks gathered into runs that may be words or lines: marks beside one another
// on a row, no further apart than a few of their heights. Only runs of at least minMarks,
// as the boxes around them.
std::vector<cv::Rect> runsOf(const std::vector<cv::Rect>& marks, int minMarks);

} // namespace ocr::ink
