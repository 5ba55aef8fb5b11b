// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <opencv2/core.hpp>

// Tesseract's network reads dark text on a light ground. Screens also show light text on
// dark: whole dark themes, and dark or coloured panels in light windows (default buttons,
// title bars, highlighted rows, dark code blocks on a light page).
namespace ocr::polarity {

struct Page {
    cv::Mat pixels;     // dark text on a light ground, with the margin around it
    cv::Rect content;   // where the input lies in pixels
    int background = 0; // luminance of the ground, which the margin has
    bool inverted = false;
    int panels = 0; // panels turned over on their own
};

// The 8-bit luminance image gray with dark text on light, inside a margin of its
// background: turned over as a whole when most of it is dark, then every panel of the
// other polarity that holds text clearly smaller than itself (a filled rectangle, at least
// panelSize pixels each way) is turned over and stretched so that its ground matches the
// page's. Light and dark panels then read alike, and a panel's edges do not come out as
// bars. Last, every grey ground (a backdrop, a light panel's title bar) is stretched to
// white and light text left on a dark ground turned over where it lies, so that one
// threshold separates all the text from its ground.
Page darkOnLight(const cv::Mat& gray, int panelSize, int margin);

} // namespace ocr::polarity
