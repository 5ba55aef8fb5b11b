// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>

class QScreen;

namespace platform {

// A picture shown above every window, bottom-centred on one display, that takes neither
// the keyboard nor the pointer: for window systems where an application cannot place a
// window of its own (Wayland), so the banner needs the compositor's help.
class BannerSurface {
public:
    virtual ~BannerSurface() = default;

    // Shows image (its device pixel ratio says how many pixels make one logical pixel)
    // on screen, bottomMargin logical pixels above the usable area's bottom, replacing
    // what was shown; words say what the image shows, for surfaces that show words. False
    // when that display cannot have it.
    virtual bool show(const QScreen& screen, const QImage& image, int bottomMargin,
                      const QString& words) = 0;
    virtual void hide() = 0;
};

} // namespace platform
