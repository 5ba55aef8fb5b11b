// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRegion>
#include <memory>
#include <qwindowdefs.h>

namespace platform {

// The pixels of one window that covers a whole display, composed by the window system
// itself: the display-sized picture stays there, and this process only sends small pieces
// drawn over it. Regions and points are in the window's device pixels.
class OverlaySurface {
public:
    virtual ~OverlaySurface() = default;

    // Lays down the bottom layer again in region: what the display showed when the surface
    // was made (nothing, for a translucent window) under the surface's veil. The window
    // system also lays it down by itself wherever the window is exposed.
    virtual void restore(const QRegion& region) = 0;
    // Lays down the bottom layer without the veil in region.
    virtual void uncover(const QRegion& region) = 0;
    // The bottom layer's pixels in rect (clipped to the window), as RGB32: what the display
    // showed when the surface was made. Null for a translucent surface, which keeps no such
    // picture, or when the window system refuses.
    virtual QImage backdrop(const QRect& rect) = 0;
    // Blends a premultiplied ARGB image over the window, its top-left corner at `at`.
    virtual void blend(const QImage& image, QPoint at) = 0;
    // Sends what was drawn to the window system.
    virtual void flush() = 0;
    // What the window system has exposed of the window since the last call, leaving out
    // what it exposed before the first restore() was sent: that one lays down the whole
    // window, so it repairs those already.
    virtual QRegion takeExposed() = 0;
};

class OverlaySurfaces {
public:
    virtual ~OverlaySurfaces() = default;

    // A surface for window, which covers its display but is not on the screen yet; an
    // opaque one keeps what the display shows now. veil is blended over the bottom layer
    // (transparent for none). Null when the window system cannot compose it, and the window
    // then paints through the toolkit.
    virtual std::unique_ptr<OverlaySurface> create(WId window, bool translucent,
                                                   const QColor& veil) = 0;

    // Has the window system make ready, without waiting for it, what the first surfaces
    // for displays of these sizes need, so that they appear as quickly as later ones.
    // Nothing stays taken in this process.
    virtual void prepare(const QList<QSize>& pixels) = 0;

    // Returns once the window system has carried out every request this process sent it
    // so far (windows hidden, the pointer shown again).
    virtual void sync() = 0;
};

} // namespace platform
