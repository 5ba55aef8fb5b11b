// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <opencv2/core.hpp>
#include <vector>

// UI furniture beside text: checkboxes, radio buttons, chevrons, switches, the ends of
// pills, icons. The engine reads them as letters or marks ("@", "©", "O", "v", "(") at the
// start or end of the line they stand in; they are told from text by standing apart and
// being out of the text's size or read as nonsense.
namespace ocr::furniture {

// The height of the page's text: the median height of the words of three characters or
// more (short words and marks say little about it), of all words when there are none (as
// in Chinese and Japanese); 0 without words.
int textHeight(const std::vector<engine::Line>& lines);

// Takes the furniture off the ends of line and of each stretch of it between wide gaps (a
// pill beside its label): a short word of Latin letters or marks, set apart from the rest
// by a gap as wide as the text is high, that is either out of the text's size (an icon
// taller than the text, a chevron or a pill's edge far smaller), read as nonsense (and
// less surely than the word beside it) without a digit, or drawn rather than written: one piece of
// ink read as two letters or more, or a small letter (x, o) drawn as tall as capitals (a close
// mark, a radio button); or a single letter of another script read as sheer nonsense (a gear read
// as a Hangul syllable). A few at either end; a line of nothing else stays whole. Sizes are those
// of the ink on page (the engine's box for a word of marks may stand far taller), or of the
// engine's boxes without a page. Returns the number of words taken.
int strip(engine::Line& line, int textHeight, const cv::Mat& page = {});

} // namespace ocr::furniture
