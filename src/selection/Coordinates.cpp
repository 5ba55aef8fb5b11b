/*
 * Converts display frames and rectangles between Qt's y-down and the window system's y-up
 * coordinates.
 */
#include "Coordinates.h"

#include <cmath>

namespace Coordinates {

QRectF frameOf(const QRectF& g, const QRectF& p) {
    // With a primary of 0,0 1920x1080 and g at 0,1080 1920x1080, y = 1080 − 2160 = −1080.
    return QRectF(g.x() - p.x(), (p.y() + p.height()) - (g.y() + g.height()), g.width(),
                  g.height());
}

QRectF toGlobalTopLeft(const QRectF& local, const QRectF& frame,
                       std::optional<double> primaryHeight) {
    const double x = frame.x() + local.x();
    const double y = frame.y() + local.y();
    const double w = std::abs(local.width());
    const double h = std::abs(local.height());
    if (!primaryHeight)
        return QRectF(x, y, w, h);
    return QRectF(x, *primaryHeight - y - h, w, h);
}

} // namespace Coordinates
