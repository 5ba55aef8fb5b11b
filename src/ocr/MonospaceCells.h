// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <opencv2/core.hpp>
#include <vector>

// Monospace text (terminals, code, status bars) sets every character in a cell of one
// width. The engine reads two glyphs that touch at the seam of their cells as one ("&&" as
// "&") and a dotted zero beside symbols as a sign ("©"); the cells tell both: a word
// covering more cells than it has characters lost one, and a sign no terminal line
// writes is a glyph misread. Such words are read again a cell at a time.
namespace ocr::monospace {

// The width of a cell of line when its sure words of three characters or more are all as
// wide per character (within a few percent), as in a monospace font; 0 for proportional
// text or a line with too few such words to tell.
double advanceOf(const engine::Line& line);

// The cells (boxes in the line's pixels) of the words of line to read again, one list per
// word, by index: short words covering more cells than their characters, and words
// holding a character outside ASCII in a line otherwise all ASCII.
struct Doubt {
    std::size_t word = 0;
    std::vector<cv::Rect> cells;
    bool sign = false; // a sign the line has nowhere else, rather than a glyph lost
};
std::vector<Doubt> doubtfulWords(const engine::Line& line, double advance);

} // namespace ocr::monospace
