// SPDX-License-Identifier: Apache-2.0
#include "InkCoverage.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace ocr::ink {

namespace {

// Letters are rarely more than this many times as wide as high (a long dash, a word of
// joined letters); wider ink is a rule, a bar or a frame.
constexpr int kMostWidthPerHeight = 12;
// Marks of one run stand at most this many of their heights apart: letters and the spaces
// between words, not columns.
constexpr int kRunGap = 2;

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
        if (!covered) {
            ++result.unread;
            result.unreadBoxes.emplace_back(stats.at<int>(i, cv::CC_STAT_LEFT) + inside.x,
                                            stats.at<int>(i, cv::CC_STAT_TOP) + inside.y, width,
                                            height);
        }
    }
    return result;
}

std::vector<cv::Rect> runsOf(const std::vector<cv::Rect>& marks, int minMarks) {
    std::vector<cv::Rect> sorted = marks;
    std::sort(sorted.begin(), sorted.end(),
              [](const cv::Rect& a, const cv::Rect& b) { return a.x < b.x; });
    struct Run {
        cv::Rect box;
        int marks = 0;
    };
    std::vector<Run> runs;
    for (const cv::Rect& mark : sorted) {
        // The run this mark continues: on its row, ending close enough before it.
        auto joins = [&](const Run& run) {
            const int overlap = std::min(run.box.br().y, mark.br().y) - std::max(run.box.y, mark.y);
            const int height = std::max(run.box.height, mark.height);
            return 2 * overlap >= std::min(run.box.height, mark.height) &&
                   mark.x - run.box.br().x <= kRunGap * height;
        };
        const auto run = std::find_if(runs.begin(), runs.end(), joins);
        if (run == runs.end()) {
            runs.push_back({mark, 1});
        } else {
            run->box |= mark;
            ++run->marks;
        }
    }
    std::vector<cv::Rect> boxes;
    for (const Run& run : runs) {
        if (run.marks >= minMarks)
            boxes.push_back(run.box);
    }
    return boxes;
}

} // namespace ocr::ink
