#include "InkCoverage.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace ocr::ink {

namespace {

// Letters are rarely more than this many times as wide as high (a long dash, a word of
// joined letters); wider ink is a rule, a bar or a frame.
constexpr int kMostWidthPerHeight = 12;

} // namespace

Coverage coverage(const cv::Mat& page, const cv::Rect& area, const std::vector<cv::Rect>& read,
                  int minHeight, int maxHeight) {
    Coverage result;
    const cv::Rect inside = area & cv::Rect(0, 0, page.cols, page.rows);
    if (inside.empty())
        return result;
    cv::Mat ink;
    cv::threshold(page(inside), ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    // Label 0 is the ground.
    for (int i = 1; i < count; ++i) {
        const int width = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int height = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (height < minHeight || height > maxHeight || width > kMostWidthPerHeight * height)
            continue;
        ++result.marks;
        const cv::Point middle(stats.at<int>(i, cv::CC_STAT_LEFT) + width / 2 + inside.x,
                               stats.at<int>(i, cv::CC_STAT_TOP) + height / 2 + inside.y);
        const bool covered = std::any_of(read.begin(), read.end(),
                                         [&](const cv::Rect& box) { return box.contains(middle); });
        result.unread += covered ? 0 : 1;
    }
    return result;
}

} // namespace ocr::ink
