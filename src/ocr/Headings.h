// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <opencv2/core.hpp>
#include <vector>

// Large text beside small text of several lines: a page title beside a caption of two
// lines, a name beside its details. The engine reads a region as one block of lines of one
// height, so such a heading is cut across the small lines beside it and read as fragments,
// and the small lines around its pieces go with it. Found from the ink alone, the heading
// is read apart from the rest.
namespace ocr::headings {

// The boxes (in page's pixels) of the headings in page (dark text on light, 8-bit): runs of
// two or more marks of ink at least twice the height of the page's usual letter, standing
// beside two or more lines of smaller text. Each box holds its heading's ink whole (and
// the accents and dots inside it), with a little blank around it where there is some.
std::vector<cv::Rect> besideLines(const cv::Mat& page);

} // namespace ocr::headings
