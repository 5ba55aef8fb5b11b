// SPDX-License-Identifier: Apache-2.0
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
// The ground is taken as the lightest pixel this far around (in pixels of the prepared
// image): wider than the strokes of bold headings at twice their size, so that letters do
// not count as ground, yet narrow enough that the ground of a small panel is its own.
constexpr int kGroundReach = 25;
// Ground darker than this that holds no light text is left as it is rather than stretched;
// ground this light already reads as white, and is left as it is too (stretching it
// changed the engine's reading of a few letters of plain text).
constexpr int kDarkGround = 96;
constexpr int kWhiteEnough = 232;
// Light text on a darker ground rises this far above it (in luminance); the light rim
// that sharpening leaves beside dark text rises less than half as far.
constexpr int kLightInk = 80;
// The ground is what most pixels this far around show (in pixels of the prepared image:
// more than twice a line's height), measured on the page reduced this many times.
constexpr int kGroundWindow = 72;
constexpr int kGroundStep = 4;
// Dark marks shaped like letters (no wider than this many of their heights, filling a
// share of their box between these: not a rule, a frame or a filled block) are letters, and
// the ground is judged over a window taller than the tallest of them by this share: the
// strokes of a large bold heading or figure cover more than half of a smaller window, and
// were taken for a dark ground with light text on it.
constexpr int kWidestLetter = 4;
constexpr double kLeastLetterFill = 0.3;
constexpr double kMostLetterFill = 0.76;
constexpr double kAboveLetters = 1.25;
// Strokes of light text up to this wide (bold text at twice its size) are told from
// their ground.
constexpr int kLightStroke = 11;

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

// The height of the tallest dark mark of page shaped like a letter, up to half the page's
// height.
int tallestLetter(const cv::Mat& page) {
    cv::Mat dark, labels, stats, centroids;
    cv::threshold(page, dark, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    const int count = cv::connectedComponentsWithStats(dark, labels, stats, centroids, 8, CV_32S);
    int tallest = 0;
    for (int i = 1; i < count; ++i) {
        const int width = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int height = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const double fill = double(stats.at<int>(i, cv::CC_STAT_AREA)) / (double(width) * height);
        if (width <= kWidestLetter * height && 2 * height <= page.rows &&
            fill >= kLeastLetterFill && fill <= kMostLetterFill)
            tallest = std::max(tallest, height);
    }
    return tallest;
}

// The ground around each pixel of page: the luminance most pixels in about kGroundWindow
// pixels around it have (text covers less of any window than its ground does), or in a
// window taller than the page's tallest letter.
cv::Mat groundOf(const cv::Mat& page) {
    cv::Mat small;
    const cv::Size reduced(std::max(1, page.cols / kGroundStep),
                           std::max(1, page.rows / kGroundStep));
    cv::resize(page, small, reduced, 0, 0, cv::INTER_AREA);
    const int window = std::max(kGroundWindow, int(kAboveLetters * tallestLetter(page)));
    cv::medianBlur(small, small, window / kGroundStep | 1);
    cv::Mat ground;
    cv::resize(small, ground, page.size(), 0, 0, cv::INTER_LINEAR);
    return ground;
}

// Stretches every part of page so that its ground is white and its ink dark. The engine
// binarises the page with one threshold: a mid-grey backdrop next to a white panel fell on
// the ink's side of it, and every line on the backdrop was lost. Light text left on a
// darker ground (a bar joined to a dark frame, too ragged to be a panel) is turned over
// where it lies.
void evenGround(cv::Mat& page) {
    auto square = [](int side) {
        return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side));
    };
    cv::Mat brightest;
    cv::dilate(page, brightest, square(kGroundReach));
    // The ground under light ink: the lightest pixels around once strokes of light text are
    // gone. A light panel is no such stroke: its edge beside a black backdrop is not
    // taken for light text.
    cv::Mat under;
    cv::erode(page, under, square(kLightStroke));
    cv::dilate(under, under, square(kGroundReach));
    cv::Mat rise;
    cv::subtract(brightest, under, rise);
    // Light text lies on dark ground: what most pixels around show. And it is lighter than
    // that ground: dark bold letters on a mid-grey ground (white text on a coloured banner,
    // once the page is turned over) have narrow gaps of ground between their strokes, which
    // rise as far above the strokes but no further than the ground itself.
    const cv::Mat typical = groundOf(page);
    cv::Mat lightInk, darkGround, aboveGround;
    cv::compare(rise, kLightInk, lightInk, cv::CMP_GT);
    cv::compare(typical, kDarkPage, darkGround, cv::CMP_LT);
    cv::Mat lift;
    cv::subtract(brightest, typical, lift);
    cv::compare(lift, kLightInk / 2, aboveGround, cv::CMP_GT);
    lightInk &= darkGround & aboveGround;

    // The ground under dark ink: the lightest pixels around once thin light lines are gone
    // (sharpening leaves a thin light rim beside dark strokes; taken for the ground, it left
    // every word in a grey box).
    cv::Mat ground;
    cv::erode(page, ground, square(5));
    cv::dilate(ground, ground, square(kGroundReach));
    cv::Mat dark;
    cv::divide(page, ground, dark, 255.0);
    cv::Mat lightGround;
    cv::inRange(ground, kDarkGround, kWhiteEnough, lightGround);
    cv::Mat grey;
    cv::compare(typical, kWhiteEnough, grey, cv::CMP_LT);
    lightGround &= grey;
    cv::Mat turned;
    cv::subtract(page, under, turned);
    cv::divide(turned, rise, turned, 255.0);
    cv::subtract(cv::Scalar::all(255), turned, turned);
    dark.copyTo(page, lightGround & ~lightInk);
    turned.copyTo(page, lightInk);
}

// Turns over every dark panel of page that holds light text (see darkOnLight).
void turnOverPanels(cv::Mat& page, Page& result, int panelSize) {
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
        // Dark text on a mid-grey panel (white on red, once the page is turned over) has
        // light rims from sharpening; it holds more ink far darker than its ground than
        // light shapes.
        cv::Mat darkInk;
        cv::compare(region, medianLuminance(region, inside) - kLightInk, darkInk, cv::CMP_LT);
        if (cv::countNonZero(darkInk & inside) > cv::countNonZero(light))
            continue;
        turnOver(region, area, result.background);
        ++result.panels;
    }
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
    if (page.cols >= panelSize && page.rows >= panelSize)
        turnOverPanels(page, result, panelSize);
    evenGround(result.pixels);
    result.background = result.pixels.at<uchar>(0, 0);
    return result;
}

} // namespace ocr::polarity
