// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace ocr {

class TextRecognizer;

// The text image shows, as Lettrix copies it: the image prepared for recognition, read by
// recognizer, its lines put in reading order and joined by line feeds. Nothing when the
// image holds no text or the engine failed (said on the log); never throws. Runs on the
// caller's thread, and takes as long as recognition does.
std::optional<QString> readText(TextRecognizer& recognizer, const QImage& image);

} // namespace ocr
