#pragma once

#include "WindowSurface.h"

#include <vector>

namespace platform {

// Surfaces in MIT-SHM segments that the X server reads straight from our memory. A segment
// freed by one window waits for the next window of its size; both sides have its pages
// mapped by then.
class X11WindowSurfaces : public WindowSurfaces {
public:
    X11WindowSurfaces();
    ~X11WindowSurfaces() override;

    std::unique_ptr<WindowSurface> create(WId window, QSize pixels) override;
    void prepare(const QList<QSize>& pixels) override;

    struct Segment;

private:
    class Surface;
    std::unique_ptr<Segment> makeSegment(QSize pixels);
    void keep(std::unique_ptr<Segment> segment);
    std::vector<std::unique_ptr<Segment>> spare;
    bool refused = false;
};

} // namespace platform
