// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/OverlaySurface.h"

#include <memory>
#include <thread>

namespace platform::x11 {

// Overlays composed by the X server with RENDER: an opaque one from a pixmap copied from
// the screen under the window before it appears, a translucent one from a fill; the
// pieces drawn over them arrive as small ARGB images. The server gives its first
// display-sized pixmaps memory it has never touched, at a cost of several frames on a slow
// machine, so the pixmap of one selection is kept, in the server, for the next.
class X11OverlaySurfaces : public OverlaySurfaces {
public:
    X11OverlaySurfaces();
    ~X11OverlaySurfaces() override;

    std::unique_ptr<OverlaySurface> create(WId window, bool translucent,
                                           const QColor& veil) override;
    void prepare(const QList<QSize>& pixels) override;
    void sync() override;
    // Waits until the server has done what prepare() asked.
    void finishPreparing();

    struct Pool;

private:
    std::shared_ptr<Pool> pool;
    std::thread preparing;
};

} // namespace platform::x11
