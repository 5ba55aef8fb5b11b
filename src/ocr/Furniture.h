// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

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
// taller than the text, a chevron or a pill's edge far smaller) or read as nonsense
// without a digit; or a single letter of another script read as sheer nonsense (a gear
// read as a Hangul syllable). A few at either end; a line of nothing else stays whole.
// Returns the number of words taken.
int strip(engine::Line& line, int textHeight);

} // namespace ocr::furniture
