// SPDX-License-Identifier: Apache-2.0
#include "Headings.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace ocr::headings {

namespace {

// Marks of ink below this height are dots, accents and noise.
constexpr int kSmallestMark = 5;
// Letters are rarely wider than this many of their heights; wider ink is a rule or a frame.
constexpr int kWidestMark = 4;
// A letter fills at most this share of its box, even in bold (a filled circle or square,
// an avatar or a badge, fills more).
constexpr double kFullestMark = 0.76;
// Heading marks stand at least this many times as high as the page's usual mark: large
// titles and figures stand three or four times as high as their captions, while capitals
// and letters with ascenders beside small letters of the same text stand less than twice.
constexpr double kLarge = 2.2;
// Heading marks follow one another at most this many of their heights apart (the space
// between words of a title), on the same row.
constexpr double kWordGap = 1.0;
// Blank kept around a heading, in usual marks' heights, when the text beside leaves room.
constexpr double kBlank = 0.5;

struct Mark {
    cv::Rect box;
    bool large = false;
};

std::vector<Mark> marksOf(const cv::Mat& page) {
    cv::Mat ink;
    cv::threshold(page, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<Mark> marks;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH),
                           stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        if (box.height < kSmallestMark || box.width > kWidestMark * box.height ||
            area > kFullestMark * box.area())
            continue;
        marks.push_back({box});
    }
    return marks;
}

int usualHeight(const std::vector<Mark>& marks) {
    std::vector<int> heights;
    for (const Mark& mark : marks)
        heights.push_back(mark.box.height);
    const auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    return *middle;
}

bool sameRow(const cv::Rect& a, const cv::Rect& b) {
    const int overlap = std::min(a.br().y, b.br().y) - std::max(a.y, b.y);
    return 2 * overlap >= std::min(a.height, b.height);
}

// The large marks gathered into runs along their rows, with the smaller letters between
// and after them that stand at least half as high (a heading's small letters); only runs of
// two or more marks.
std::vector<cv::Rect> runsOfLarge(std::vector<Mark> marks) {
    std::sort(marks.begin(), marks.end(),
              [](const Mark& a, const Mark& b) { return a.box.x < b.box.x; });
    struct Run {
        cv::Rect box;
        int marks = 0;
    };
    std::vector<Run> runs;
    for (const Mark& mark : marks) {
        auto joins = [&](const Run& run) {
            return sameRow(run.box, mark.box) &&
                   (mark.large || 2 * mark.box.height >= run.box.height) &&
                   mark.box.x - run.box.br().x <=
                       kWordGap * std::max(run.box.height, mark.box.height);
        };
        const auto run = std::find_if(runs.begin(), runs.end(), joins);
        if (run != runs.end()) {
            run->box |= mark.box;
            ++run->marks;
        } else if (mark.large) {
            runs.push_back({mark.box, 1});
        }
    }
    std::vector<cv::Rect> boxes;
    for (const Run& run : runs) {
        if (run.marks >= 2)
            boxes.push_back(run.box);
    }
    return boxes;
}

// The lines of small marks beside run (left or right of it, their middles within its
// height): the runs of rows their heights cover.
int linesBeside(const cv::Rect& run, const std::vector<Mark>& marks) {
    std::vector<int> covered(std::size_t(run.height), 0);
    for (const Mark& mark : marks) {
        const int middle = mark.box.y + mark.box.height / 2;
        if (mark.large || (mark.box & run).area() > 0 || middle < run.y || middle >= run.br().y)
            continue;
        const int from = std::max(run.y, mark.box.y) - run.y;
        const int to = std::min(run.br().y, mark.box.br().y) - run.y;
        for (int y = from; y < to; ++y)
            covered[std::size_t(y)] = 1;
    }
    int lines = 0;
    for (std::size_t y = 0; y < covered.size(); ++y)
        lines += covered[y] != 0 && (y == 0 || covered[y - 1] == 0) ? 1 : 0;
    return lines;
}

// run with the small marks inside it and a little blank around, short of the small marks
// around it.
cv::Rect withBlank(cv::Rect run, const std::vector<Mark>& marks, int usual, const cv::Size& page) {
    for (const Mark& mark : marks) {
        if (!mark.large && (mark.box & run) == mark.box)
            run |= mark.box;
    }
    const int blank = std::max(1, int(kBlank * usual));
    int left = run.x - blank, top = run.y - blank;
    int right = run.br().x + blank, bottom = run.br().y + blank;
    const cv::Rect grown(left, top, right - left, bottom - top);
    for (const Mark& mark : marks) {
        if (mark.large || (mark.box & grown).area() == 0 || (mark.box & run).area() > 0)
            continue;
        if (mark.box.br().x <= run.x)
            left = std::max(left, mark.box.br().x);
        else if (mark.box.x >= run.br().x)
            right = std::min(right, mark.box.x);
        else if (mark.box.br().y <= run.y)
            top = std::max(top, mark.box.br().y);
        else
            bottom = std::min(bottom, mark.box.y);
    }
    return cv::Rect(left, top, right - left, bottom - top) & cv::Rect(cv::Point(0, 0), page);
}

} // namespace

std::vector<cv::Rect> besideLines(const cv::Mat& page) {
    std::vector<Mark> marks = marksOf(page);
    if (marks.size() < 4)
        return {};
    const int usual = usualHeight(marks);
    for (Mark& mark : marks)
        mark.large = mark.box.height >= kLarge * usual;
    std::vector<cv::Rect> headings;
    for (const cv::Rect& run : runsOfLarge(marks)) {
        if (linesBeside(run, marks) >= 2)
            headings.push_back(withBlank(run, marks, usual, page.size()));
    }
    return headings;
}

} // namespace ocr::headings
