// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QtGlobal>
#include <opencv2/core.hpp>

// Bridges between QImage and OpenCV for the recognition pipeline (internal to lettrix_ocr).
namespace ocr::gray {

// 8-bit luminance of image, transparent parts composited over white. An image of more than
// maxPixels is averaged down by a whole factor until it fits, a band of rows at a time, so
// a huge input never needs a second full-size copy. An empty Mat for a null image. The
// result may share the pixels of a Grayscale8 image: read it while image lives, never
// write to it.
cv::Mat fromImage(const QImage& image, qint64 maxPixels);

// A Mat over the pixels of a Format_Grayscale8 image, for OpenCV to write its result into.
cv::Mat pixelsOf(QImage& grayscale8);

} // namespace ocr::gray
