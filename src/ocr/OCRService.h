// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/TextRecognizer.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QObject;

namespace ocr {

// Turns captured images into text with readText, one at a time and in the order they were
// submitted, on its own worker thread ("com.lx.lettrix.ocr").
class OCRService {
public:
    using Completion = std::function<void(std::optional<QString>)>;

    explicit OCRService(std::unique_ptr<TextRecognizer> recognizer);
    // Waits for the recognition in progress; recognitions still queued complete with
    // nothing, without running.
    ~OCRService();
    OCRService(const OCRService&) = delete;
    OCRService& operator=(const OCRService&) = delete;

    // Returns at once. The completion runs exactly once, on the worker thread, after every
    // earlier submission has finished, with nothing or a non-empty text.
    void recognizeText(const QImage& image, Completion completion);

    // Queues the recogniser's start-up on the worker, so the first capture does not pay it.
    void warmUp();

private:
    void submit(std::function<void()> job);

    std::unique_ptr<TextRecognizer> recognizer;
    std::shared_ptr<std::atomic<bool>> stopping;
    QThread* thread = nullptr;
    QObject* worker = nullptr;
};

} // namespace ocr
