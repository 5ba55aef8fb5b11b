// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/ScreenCapture.h"
#include "platform/ScreenFreezer.h"

namespace platform {

// Reads the screen from a picture taken earlier (see ScreenFreezer) instead of live.
//
// A rectangle that spans displays of different scales comes back at the highest scale
// among the displays it touches, the others' parts enlarged to match: text stays as
// sharp as its sharpest display shows it, and the recogniser reads one scale. Parts that
// lie on no display are black.
class FrozenScreenCapture : public ScreenCapture {
public:
    explicit FrozenScreenCapture(FrozenDesktop desktop);

    std::optional<QImage> capture(const QRectF& rect) override;

    const FrozenDesktop& desktop() const { return frozen; }

    // The device pixels of screen that show the logical rect (clipped to the screen).
    static QRect devicePixels(const FrozenScreen& screen, const QRectF& rect);

private:
    FrozenDesktop frozen;
};

} // namespace platform
