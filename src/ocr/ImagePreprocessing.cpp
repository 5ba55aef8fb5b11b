// SPDX-License-Identifier: Apache-2.0
#include "ImagePreprocessing.h"

#include "ocr/GrayImage.h"

#include <cmath>
#include <exception>
#include <opencv2/imgproc.hpp>

namespace ocr {

namespace {

// Narrower captures are doubled: small screen text is read far better at twice the size.
constexpr int kEnlargeBelowWidth = 1500;
constexpr double kUnsharpRadius = 1.2;
constexpr double kUnsharpIntensity = 0.4;

} // namespace

std::optional<QImage> preprocessedForOCR(const QImage& image) {
    try {
        const cv::Mat source = gray::fromImage(image, kMaxRecognitionPixels);
        if (source.empty())
            return std::nullopt;

        cv::Mat scaled = source;
        if (image.width() < kEnlargeBelowWidth) {
            // Twice the size, unless that would pass the pixel budget.
            const double budget = double(kMaxRecognitionPixels) / source.total();
            const double scale = std::min(2.0, std::sqrt(budget));
            const cv::Size size(int(std::lround(source.cols * scale)),
                                int(std::lround(source.rows * scale)));
            if (size != source.size())
                cv::resize(source, scaled, size, 0, 0, cv::INTER_LANCZOS4);
        }

        // Unsharp mask: the image plus intensity times its difference from a Gaussian blur
        // whose standard deviation is the radius.
        cv::Mat blurred;
        cv::GaussianBlur(scaled, blurred, cv::Size(), kUnsharpRadius);
        QImage result(scaled.cols, scaled.rows, QImage::Format_Grayscale8);
        if (result.isNull())
            return std::nullopt;
        cv::Mat target = gray::pixelsOf(result);
        cv::addWeighted(scaled, 1.0 + kUnsharpIntensity, blurred, -kUnsharpIntensity, 0.0, target);
        return result;
    } catch (const std::exception&) {
        // Out of memory or an OpenCV error: the caller recognises the input as it is.
        return std::nullopt;
    }
}

} // namespace ocr
