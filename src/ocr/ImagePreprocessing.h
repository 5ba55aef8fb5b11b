// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QtGlobal>
#include <optional>

namespace ocr {

// Most pixels recognition works on: more than an 8K display, so a real capture never
// reaches it, while a pathological image (20000 x 20000) is averaged down to it instead of
// costing gigabytes and minutes.
inline constexpr qint64 kMaxRecognitionPixels = 40'000'000;

// The image handed to the recogniser: its luminance (transparent parts as if over white),
// doubled with Lanczos resampling when narrower than 1500 pixels, then unsharp-masked
// (radius 1.2, intensity 0.4). Nothing when it cannot be made (a null image, or OpenCV
// failed); the caller then recognises the input as it is.
std::optional<QImage> preprocessedForOCR(const QImage& image);

} // namespace ocr
