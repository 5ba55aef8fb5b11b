// SPDX-License-Identifier: Apache-2.0
#include "BannerPlacement.h"

#include <cmath>

namespace BannerPlacement {

// The edges are half-open. With displays spanning x 0–1920 and 1920–3840, a pointer at x = 1920
// lies only in the second.
bool contains(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

std::optional<QPointF> topLeftOnActiveScreen(const QList<DisplayFrames>& displays,
                                             const std::optional<DisplayFrames>& mainDisplay,
                                             const QPointF& pointer, const QSizeF& window) {
    std::optional<DisplayFrames> active;
    for (const DisplayFrames& display : displays) {
        if (contains(display.frame, pointer)) {
            active = display;
            break;
        }
    }
    // Fallbacks, in order: the first display holding the pointer, then the main display, then the
    // first listed display.
    if (!active)
        active = mainDisplay;
    if (!active && !displays.isEmpty())
        active = displays.first();
    if (!active)
        return std::nullopt;

    const QRectF& visible = active->visibleFrame;
    const double x = visible.center().x() - 0.5 * window.width();
    // With a usable area of 0,0 1920x1040 and a 260 x 260 window, x = 960 − 130 = 830 and y = 1040
    // − 48 − 260 = 732.
    const double y = visible.bottom() - gapAboveBottom - window.height();
    return QPointF(std::round(x), std::round(y)); // halves away from zero
}

} // namespace BannerPlacement
