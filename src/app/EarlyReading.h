// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/OCRService.h"

#include <QImage>
#include <QRectF>
#include <memory>

// The rectangle the pointer rests on while dragging is most often the one it lets go of.
// Read from the pixels the overlay keeps while the user is still holding the button, its
// text is ready sooner after the release; a release anywhere else stops the reading.
class EarlyReading {
public:
    explicit EarlyReading(ocr::OCRService& service);
    // Stops the reading in progress.
    ~EarlyReading();
    EarlyReading(const EarlyReading&) = delete;
    EarlyReading& operator=(const EarlyReading&) = delete;

    // Reads pixels, the screen in rect, stopping the reading of any other rectangle.
    void start(const QRectF& rect, const QImage& pixels);
    // When the reading in progress or done is of rect, hands its outcome to completion
    // (at once, or on the recognition thread once it is done) and returns true; otherwise
    // stops it and returns false.
    bool take(const QRectF& rect, ocr::OCRService::Completion completion);
    // Stops the reading in progress: the selection went elsewhere or was cancelled.
    void stop();

private:
    struct Reading;
    ocr::OCRService& service;
    std::shared_ptr<Reading> current;
};
