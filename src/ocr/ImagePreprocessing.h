// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QtGlobal>
#include <optional>

namespace ocr {

// Most pixels recognition works on: more than an 8K display, so a capture of one display
// never reaches it. A larger image is not read (readText); shrunk to fit, its text would
// be too small to read, and reading it would still cost minutes and gigabytes. Should one
// reach preprocessing, it is averaged down to this.
inline constexpr qint64 kMaxRecognitionPixels = 40'000'000;

// The image handed to the recogniser: its luminance (transparent parts as if over white),
// doubled with Lanczos resampling when narrower than 1500 pixels, then unsharp-masked
// (radius 1.2, intensity 0.4). Nothing when it cannot be made (a null image, or OpenCV
// failed); the caller then recognises the input as it is.
std::optional<QImage> preprocessedForOCR(const QImage& image);

} // namespace ocr
