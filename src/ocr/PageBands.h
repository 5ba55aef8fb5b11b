#pragma once

#include <opencv2/core.hpp>
#include <vector>

// Rows of text found by their ink alone, before any recognition.
namespace ocr::bands {

// The runs of pixel rows of page (dark text on light) that hold ink, top to bottom.
std::vector<cv::Range> inkRows(const cv::Mat& page);

// Where to cut page so that the part above holds the first rows of text, about a
// sample's worth, and the part below the rest: the middle of a blank gap. 0 when the page
// holds too few rows to be worth cutting.
int sampleCut(const std::vector<cv::Range>& rows);

} // namespace ocr::bands
