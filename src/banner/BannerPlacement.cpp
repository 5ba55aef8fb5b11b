#include "BannerPlacement.h"

#include <cmath>

namespace BannerPlacement {

namespace {
constexpr double gapAboveBottom = 48;
}

bool contains(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

std::optional<QPointF> originOnActiveScreen(const QList<DisplayFrames>& displays,
                                            const std::optional<DisplayFrames>& mainDisplay,
                                            const QPointF& mouse, const QRectF& window) {
    std::optional<DisplayFrames> active;
    for (const DisplayFrames& display : displays) {
        if (contains(display.frame, mouse)) {
            active = display;
            break;
        }
    }
    if (!active)
        active = mainDisplay;
    if (!active && !displays.isEmpty())
        active = displays.first();
    if (!active)
        return std::nullopt;

    // In y-up coordinates QRectF's top() is the smaller y, that is the bottom edge.
    const QRectF& visible = active->visibleFrame;
    const double x = visible.center().x() - 0.5 * window.width();
    const double y = visible.top() + gapAboveBottom;
    return QPointF(std::round(x), std::round(y)); // halves away from zero
}

QRectF toWindowSystem(const QRectF& rect, const QRectF& primary) {
    return QRectF(rect.x() - primary.x(),
                  (primary.y() + primary.height()) - (rect.y() + rect.height()), rect.width(),
                  rect.height());
}

QRectF fromWindowSystem(const QRectF& rect, const QRectF& primary) {
    return QRectF(rect.x() + primary.x(),
                  (primary.y() + primary.height()) - (rect.y() + rect.height()), rect.width(),
                  rect.height());
}

QPointF pointerToWindowSystem(const QPoint& pixel, const QRectF& primary) {
    return toWindowSystem(QRectF(pixel, QSizeF(1, 1)), primary).topLeft();
}

} // namespace BannerPlacement
