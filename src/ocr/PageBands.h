// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <opencv2/core.hpp>
#include <vector>

// Rows of text found by their ink alone, before any recognition.
namespace ocr::bands {

// The runs of pixel rows of page (dark text on light) that hold ink, top to bottom; a thin
// run close to another (the accents above a line's capitals) joins it.
std::vector<cv::Range> inkRows(const cv::Mat& page);

// Where to cut page so that the part above holds its first row of text and the part below
// the rest: the middle of the blank gap after that row. 0 when the page holds too few rows
// to be worth cutting.
int sampleCut(const std::vector<cv::Range>& rows);
// Where to cut the rest of page below the sample so that two engines, one of which reads
// the sample first, finish together: the middle of the blank gap after the row that leaves
// each about half of the rows. 0 when the rest holds too few rows to be worth cutting.
int restCut(const std::vector<cv::Range>& rows);

// Whether the glyphs of row of page look like those of Chinese, Japanese or Korean: each
// fills the row's whole height (no x-height with ascenders and descenders, as in Latin or
// Cyrillic lower case) and is built of many strokes stacked above one another (capitals and
// digits fill the height too, but with few strokes).
bool looksLikeSquareScript(const cv::Mat& page, const cv::Range& row);

// Whether the glyphs of row of page stand as tall as the row, as Chinese, Japanese (kana
// too) and Korean do, and capitals and digits: no x-height.
bool fillsRowHeight(const cv::Mat& page, const cv::Range& row);

// Whether a row that looks square (above) looks like Korean: Hangul builds each syllable of
// letters standing apart, its vowels long bars of their own (ㅣ ㅏ ㅓ beside a consonant, ㅡ ㅗ ㅜ
// beneath one), and encloses few holes; Han characters join their strokes and enclose many.
bool looksLikeHangul(const cv::Mat& page, const cv::Range& row);

// Where to end a short piece of row that starts at the page's left edge: in the widest gap
// between about rowHeights and 1.4 rowHeights times the row's height (the first gap after
// that when there is none), or at the page's width.
int pieceEnd(const cv::Mat& page, const cv::Range& row, int rowHeights);

} // namespace ocr::bands
