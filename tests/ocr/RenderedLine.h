// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/GrayImage.h"
#include "ocr/ImagePreprocessing.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <opencv2/core.hpp>

// One line of text as the recogniser sees it: dark text on a light window, drawn at the
// display's scale, then enlarged and sharpened the way every capture is, as 8-bit luminance.
namespace RenderedLine {

// Where the text starts in the drawing, in logical pixels.
constexpr int kLeft = 12;
constexpr int kTop = 6;

inline QFont font(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

// The line drawn with font at scale, with a margin around it.
inline QImage drawn(const QString& text, const QFont& font, int scale) {
    const QFontMetrics metrics(font);
    const QSize logical(metrics.horizontalAdvance(text) + 2 * kLeft,
                        metrics.lineSpacing() + 2 * kTop);
    QImage image(logical * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(0xfa, 0xfa, 0xfa));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0x24, 0x1f, 0x31));
    painter.drawText(kLeft, kTop + metrics.ascent(), text);
    painter.end();
    return image;
}

// The drawing prepared for recognition. A copy: the luminance may share the processed
// image's pixels.
inline cv::Mat prepared(const QImage& drawing) {
    const QImage processed = ocr::preprocessedForOCR(drawing).value();
    return ocr::gray::fromImage(processed, ocr::kMaxRecognitionPixels).clone();
}

} // namespace RenderedLine
