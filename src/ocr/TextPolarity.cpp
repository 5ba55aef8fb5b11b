#include "TextPolarity.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace ocr::polarity {

namespace {

// Luminance below which the page counts as dark.
constexpr int kDarkPage = 128;
// A panel fills at least this share of its bounding box (a rounded button loses its
// corners, a pill twice as wide as high about a tenth).
constexpr double kMinRectangularity = 0.85;
// Light shapes in a panel are its text only when each is at most this share of its
// height: a line of text in a button or bar, or several lines in a taller panel. This
// keeps the counters of large bold letters (the inside of a D, an O or a B, taller than
// wide like the letters) from passing for text on a letter-sized panel.
constexpr double kMaxLineShare = 0.6;
constexpr double kMaxLinesShare = 0.2;

// The luminance that half of the pixels (under mask, when given) are darker than.
int medianLuminance(const cv::Mat& gray, const cv::Mat& mask = {}) {
    int bins = 256;
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    const int channels[] = {0};
    cv::Mat histogram;
    cv::calcHist(&gray, 1, channels, mask, histogram, 1, &bins, ranges);
    const double half = cv::sum(histogram)[0] / 2.0;
    double seen = 0;
    for (int value = 0; value < 256; ++value) {
        seen += histogram.at<float>(value);
        if (seen >= half)
            return value;
    }
    return 255;
}

// Whether there are light shapes (set pixels) and none of them is higher than maxHeight.
bool holdsText(const cv::Mat& light, double maxHeight) {
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(light, labels, stats, centroids, 8);
    if (count < 2)
        return false;
    for (int i = 1; i < count; ++i) {
        if (stats.at<int>(i, cv::CC_STAT_HEIGHT) > maxHeight)
            return false;
    }
    return true;
}

// Turns the panel over inside area and maps its ground to the page's background and its
// lightest ink to black.
void turnOver(cv::Mat& page, const cv::Mat& area, int background) {
    double lightest = 0;
    cv::minMaxLoc(page, nullptr, &lightest, nullptr, nullptr, area);
    const int ground = medianLuminance(page, area);
    const double gain = double(background) / std::max(1.0, lightest - ground);
    cv::Mat mapped;
    // background - (v - ground) * gain, saturated to 0..255
    page.convertTo(mapped, CV_8U, -gain, background + ground * gain);
    mapped.copyTo(page, area);
}

} // namespace

Page darkOnLight(const cv::Mat& gray, int panelSize, int margin) {
    Page result;
    const int median = medianLuminance(gray);
    result.inverted = median < kDarkPage;
    result.background = result.inverted ? 255 - median : median;
    result.content = cv::Rect(margin, margin, gray.cols, gray.rows);
    result.pixels.create(gray.rows + 2 * margin, gray.cols + 2 * margin, CV_8U);
    result.pixels.setTo(cv::Scalar::all(result.background));
    cv::Mat page = result.pixels(result.content);
    if (result.inverted)
        cv::bitwise_not(gray, page);
    else
        gray.copyTo(page);
    if (page.cols < panelSize || page.rows < panelSize)
        return result;

    // Dark regions too thick to be strokes of text are panel candidates.
    cv::Mat dark;
    cv::threshold(page, dark, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    // Odd, so that the opening stays centred and keeps inside the dark pixels.
    const int stroke = std::max(3, panelSize / 2) | 1;
    cv::Mat thick;
    cv::morphologyEx(dark, thick, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(stroke, stroke)));
    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(thick, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    thick.release();
    for (const std::vector<cv::Point>& outline : outlines) {
        const cv::Rect box = cv::boundingRect(outline);
        if (box.width < panelSize || box.height < panelSize)
            continue;
        // The panel's area: the region with everything it encloses.
        cv::Mat area = cv::Mat::zeros(box.size(), CV_8U);
        cv::drawContours(area, std::vector<std::vector<cv::Point>>{outline}, 0, cv::Scalar(255),
                         cv::FILLED, cv::LINE_8, cv::noArray(), 0, -box.tl());
        if (cv::countNonZero(area) < kMinRectangularity * box.area())
            continue;
        // Text keeps clear of the panel's edge, where a border or focus ring may run.
        cv::Mat inside;
        cv::erode(area, inside, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
        cv::Mat light;
        cv::bitwise_and(inside, ~dark(box), light);
        const double share = box.width >= box.height ? kMaxLineShare : kMaxLinesShare;
        if (!holdsText(light, share * box.height))
            continue;
        cv::Mat region = page(box);
        turnOver(region, area, result.background);
        ++result.panels;
    }
    return result;
}

} // namespace ocr::polarity
