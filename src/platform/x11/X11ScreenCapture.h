#pragma once

#include "ScreenCapture.h"

namespace platform {

// Reads pixels straight from the root window: everything on screen, at device resolution.
class X11ScreenCapture : public ScreenCapture {
public:
    std::optional<QImage> capture(const QRectF& rect) override;
};

} // namespace platform
