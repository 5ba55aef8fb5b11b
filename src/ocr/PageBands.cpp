#include "PageBands.h"

#include <opencv2/imgproc.hpp>

namespace ocr::bands {

namespace {

// Fewer rows than this are recognised in one go: a sample would be most of the page.
constexpr std::size_t kMinRowsToCut = 3;
// Rows in the sample: enough text to tell its script (and Simplified from Traditional
// Chinese), little enough to cost a fraction of a paragraph.
constexpr std::size_t kSampleRows = 2;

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
    return rows;
}

int sampleCut(const std::vector<cv::Range>& rows) {
    if (rows.size() < kMinRowsToCut)
        return 0;
    const std::size_t last = std::min(kSampleRows, rows.size() - 1) - 1;
    return (rows[last].end + rows[last + 1].start) / 2;
}

} // namespace ocr::bands
