#pragma once

#include <QImage>
#include <QList>
#include <QRegion>
#include <memory>
#include <qwindowdefs.h>

namespace platform {

// Pixels the application paints itself and the window system copies into one window,
// bypassing the toolkit's own buffer. Its memory is handed back to the pool and reused by
// the next window of the same size: touching a fresh full-screen buffer the first time
// costs far more than painting it.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    // The window's device pixels, RGB32. Holds what was painted last (undefined at first).
    virtual QImage& image() = 0;
    // Copies these device pixels of image() into the window.
    virtual void flush(const QRegion& region) = 0;
};

class WindowSurfaces {
public:
    virtual ~WindowSurfaces() = default;

    // A surface for an opaque window of this many device pixels; null when the window
    // system offers none, and the window then paints through the toolkit.
    virtual std::unique_ptr<WindowSurface> create(WId window, QSize pixels) = 0;

    // Makes memory ready for windows of these sizes (one each), so that the first of them
    // appears as fast as later ones do. It stays taken from then on.
    virtual void prepare(const QList<QSize>& pixels) = 0;
};

} // namespace platform
