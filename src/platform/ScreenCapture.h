// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QRectF>
#include <optional>

namespace platform {

// Grabs what is on screen inside a rectangle.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // rect is in Qt's virtual-desktop coordinates (logical pixels, y down). The image has the
    // display's full device-pixel resolution. Nothing comes back when the rectangle is empty or the
    // window system refuses.
    virtual std::optional<QImage> capture(const QRectF& rect) = 0;
};

} // namespace platform
