#pragma once

#include "OverlaySurface.h"

#include <thread>

namespace platform {

// Overlays composed by the X server with RENDER: an opaque one from a pixmap copied from
// the screen under the window before it appears, a translucent one from a fill; the
// pieces drawn over them arrive as small ARGB images.
class X11OverlaySurfaces : public OverlaySurfaces {
public:
    X11OverlaySurfaces();
    ~X11OverlaySurfaces() override;

    std::unique_ptr<OverlaySurface> create(WId window, bool translucent,
                                           const QColor& veil) override;
    void prepare(const QList<QSize>& pixels) override;
    // Waits until the server has done what prepare() asked.
    void finishPreparing();

private:
    std::thread preparing;
};

} // namespace platform
