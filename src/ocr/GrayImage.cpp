// SPDX-License-Identifier: Apache-2.0
#include "GrayImage.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace ocr::gray {

namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit QImage pixels are read as B, G, R, A bytes");

// Formats whose bytes OpenCV reads as they are; every other one is converted band by band.
bool readsDirectly(QImage::Format format) {
    return format == QImage::Format_Grayscale8 || format == QImage::Format_RGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Luminance of rows [y, y + rows) of an image in a directly readable format. Premultiplied
// pixels over white are the colour plus the missing coverage, so the alpha's complement is
// added to the colour's luminance.
cv::Mat luminance(const QImage& image, int y, int rows) {
    uchar* first = const_cast<uchar*>(image.constScanLine(y));
    const std::size_t stride = std::size_t(image.bytesPerLine());
    if (image.format() == QImage::Format_Grayscale8)
        return cv::Mat(rows, image.width(), CV_8UC1, first, stride);

    const cv::Mat bgra(rows, image.width(), CV_8UC4, first, stride);
    cv::Mat out;
    cv::cvtColor(bgra, out, cv::COLOR_BGRA2GRAY);
    if (image.format() == QImage::Format_ARGB32_Premultiplied) {
        cv::Mat uncovered;
        cv::extractChannel(bgra, uncovered, 3);
        cv::subtract(cv::Scalar::all(255), uncovered, uncovered);
        cv::add(out, uncovered, out);
    }
    return out;
}

} // namespace

cv::Mat fromImage(const QImage& image, qint64 maxPixels) {
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    const int w = image.width();
    const int h = image.height();
    int factor = 1;
    while (qint64(std::max(1, w / factor)) * std::max(1, h / factor) > maxPixels)
        ++factor;
    const bool direct = readsDirectly(image.format());
    if (factor == 1 && direct)
        return luminance(image, 0, h);

    const int outW = std::max(1, w / factor);
    const int outH = std::max(1, h / factor);
    const int usedW = std::min(w, outW * factor);
    const QImage::Format bandFormat =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // Bands of about 4 MB of 32-bit source, a whole number of factors high.
    const int outRowsPerBand = std::max(1, int(4'000'000 / (qint64(w) * 4 * factor)));

    cv::Mat out(outH, outW, CV_8UC1);
    for (int oy = 0; oy < outH; oy += outRowsPerBand) {
        const int outRows = std::min(outRowsPerBand, outH - oy);
        const int srcY = oy * factor;
        const int srcRows = std::min(outRows * factor, h - srcY);
        cv::Mat lum;
        if (direct) {
            lum = luminance(image, srcY, srcRows);
        } else {
            const QImage band = image.copy(0, srcY, w, srcRows).convertToFormat(bandFormat);
            if (band.isNull())
                return {};
            lum = luminance(band, 0, srcRows);
        }
        cv::Mat target = out.rowRange(oy, oy + outRows);
        if (factor == 1)
            lum.copyTo(target);
        else
            cv::resize(lum.colRange(0, usedW), target, target.size(), 0, 0, cv::INTER_AREA);
    }
    return out;
}

cv::Mat pixelsOf(QImage& grayscale8) {
    Q_ASSERT(grayscale8.format() == QImage::Format_Grayscale8);
    return cv::Mat(grayscale8.height(), grayscale8.width(), CV_8UC1, grayscale8.bits(),
                   std::size_t(grayscale8.bytesPerLine()));
}

} // namespace ocr::gray
