// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/TextRecognizer.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QObject;
class QTimer;

namespace ocr {

// Turns captured images into text with readText, one at a time and in the order they were
// submitted, on its own worker thread ("com.lx.lettrix.ocr"). While it has nothing to do,
// the recogniser lets go of the models it started for earlier images, and the memory they
// took goes back to the system: first of those the last image did not need, later of all
// but its first. So one script read again and again stays quick, and the memory of a
// script read once goes soon.
class OCRService {
public:
    using Completion = std::function<void(std::optional<QString>)>;

    // How long after its last job the worker lets go of what.
    struct IdleRelease {
        std::chrono::milliseconds unused = std::chrono::seconds(30);
        std::chrono::milliseconds allButFirst = std::chrono::minutes(5);
    };

    explicit OCRService(std::unique_ptr<TextRecognizer> recognizer);
    OCRService(std::unique_ptr<TextRecognizer> recognizer, IdleRelease idleRelease);
    // Waits for the recognition in progress; recognitions still queued complete with
    // nothing, without running.
    ~OCRService();
    OCRService(const OCRService&) = delete;
    OCRService& operator=(const OCRService&) = delete;

    // Returns at once. The completion runs exactly once, on the worker thread, after every
    // earlier submission has finished, with nothing or a non-empty text. Once *stop is set
    // (from any thread), the recognition ends early or does not begin, with nothing.
    void recognizeText(const QImage& image, Completion completion,
                       std::shared_ptr<const std::atomic<bool>> stop = {});

    // Queues the recogniser's start-up on the worker, so the first capture does not pay it.
    void warmUp();

private:
    void submit(std::function<void()> job);
    void releaseIdle();

    std::unique_ptr<TextRecognizer> recognizer;
    std::shared_ptr<std::atomic<bool>> stopping;
    IdleRelease idleRelease;
    QThread* thread = nullptr;
    QObject* worker = nullptr;
    // The worker's, used on its thread only.
    QTimer* idleTimer = nullptr;
    bool unusedReleased = false; // since the last job
};

} // namespace ocr
