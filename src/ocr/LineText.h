// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <vector>

// How the words the engine found on one line become the line's text.
namespace ocr::linetext {

struct Word {
    QString text;
    bool gapBefore = true; // the engine saw blank space between this word and the last
};

// Chinese and Japanese are written without spaces: Han, kana, their punctuation and the
// full-width forms.
bool writtenWithoutSpaces(char32_t c);

// The words joined by single spaces, except where the engine saw no gap, or where the
// characters on both sides of the join belong to scripts written without spaces (a gap
// there is the room inside a wide punctuation mark, not a space of the source). Beside
// Chinese or Japanese, the ASCII marks the engine reads for full-width ones (：，？！；（）)
// become the full-width marks again, and curly quotes join without a space.
QString join(const std::vector<Word>& words);

} // namespace ocr::linetext
