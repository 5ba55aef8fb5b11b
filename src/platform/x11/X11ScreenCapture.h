// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/ScreenCapture.h"

#include <memory>

class QTimer;

namespace platform::x11 {

class SharedMemory;

// Reads pixels straight from the root window: everything on screen, at device resolution.
class X11ScreenCapture : public ScreenCapture {
public:
    X11ScreenCapture();
    ~X11ScreenCapture() override;

    std::optional<QImage> capture(const QRectF& rect) override;

private:
    std::optional<QImage> captureShared(const QRect& area);

    // Kept between grabs that follow each other closely (one per display when a
    // selection opens): a fresh segment costs the server more than the copy itself.
    std::unique_ptr<x11::SharedMemory> segment;
    std::unique_ptr<QTimer> releaseSegment;
    bool sharedMemoryRefused = false;
};

} // namespace platform::x11
