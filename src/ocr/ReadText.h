// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace ocr {

class TextRecognizer;

// Whether an image of this size has more pixels than are read (kMaxRecognitionPixels):
// the text on it would have to be shrunk below what the engine reads, and reading would
// take minutes and gigabytes. readText refuses such an image; callers say so first.
bool tooLargeToRead(QSize size);

// The text image shows, as Lettrix copies it: the image prepared for recognition, read by
// recognizer, its lines put in reading order and joined by line feeds. Nothing when the
// image holds no text, is too large to read or the engine failed (said on the log); never
// throws. Runs on the
// caller's thread, and takes as long as recognition does.
std::optional<QString> readText(TextRecognizer& recognizer, const QImage& image);

} // namespace ocr
