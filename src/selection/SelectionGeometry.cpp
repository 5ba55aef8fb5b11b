// SPDX-License-Identifier: Apache-2.0
#include "SelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace SelectionGeometry {

// Takes the smaller coordinate of each axis as the corner and the absolute differences as the
// size, so a drag in any direction gives a positive size: start (100,50) to p (40,80) gives
// (40,50) with size 60×30.
QRectF spannedRect(QPointF start, QPointF p) {
    return QRectF(std::min(p.x(), start.x()), std::min(p.y(), start.y()),
                  std::abs(p.x() - start.x()), std::abs(p.y() - start.y()));
}

bool hasArea(const std::optional<QRectF>& rect) {
    return rect && rect->width() > 0 && rect->height() > 0;
}

// Floors left and top and ceils right and bottom: a left of 10.4 and a right of 30.6 become 10 and
// 31, a width of 21.
QRectF integral(const QRectF& rect) {
    const QRectF r = rect.normalized();
    const double left = std::floor(r.left());
    const double top = std::floor(r.top());
    const double right = std::ceil(r.right());
    const double bottom = std::ceil(r.bottom());
    return QRectF(left, top, right - left, bottom - top);
}

QString label(const QRectF& rect) {
    // Formatting the truncated double avoids an integer overflow on absurd drags.
    return QString::number(std::trunc(rect.width()), 'f', 0) + QStringLiteral(" × ") +
           QString::number(std::trunc(rect.height()), 'f', 0);
}

Badge badge(const QRectF& bounds, const QRectF& hole, QSizeF textSize) {
    const double tw = textSize.width();
    const double th = textSize.height();
    // The badge's left edge goes 20 px past the hole; if its text would then reach within 24 px of
    // the display's right edge, it flips so its right edge sits 20 px inside the hole.
    double x = hole.right() + 20;
    if (x > bounds.right() - tw - 20 - 4)
        x = hole.right() - tw - 20;
    double y = hole.bottom() + 4;
    if (y + th >= bounds.bottom() - 4)
        y = bounds.bottom() - 4 - th;
    const QRectF text(x, y, tw, th);
    // The background pads the text by 4 px on each side and 2 px above and below.
    return Badge{text, QRectF(x - 4, y - 2, tw + 8, th + 4)};
}

Layout layout(const QRectF& bounds, const std::optional<QRectF>& current,
              const MeasureText& measure) {
    Layout result;
    if (!hasArea(current)) {
        result.veil = {bounds};
        return result;
    }
    const QRectF hole = integral(*current);
    result.border = hole;
    result.veil = {bounds, hole};
    // The label measures the unrounded rectangle, so it can be smaller than the hole: a width of
    // 20.2 reads 20 while the hole is 21.
    result.label = label(*current);
    result.badge = badge(bounds, hole, measure(result.label));
    return result;
}

QList<QLineF> crosshair(const QRectF& bounds, const std::optional<QPointF>& pointer) {
    if (!pointer)
        return {};
    const double px = pointer->x();
    const double py = pointer->y();
    return {QLineF(0, py, bounds.width(), py), QLineF(px, 0, px, bounds.height())};
}

} // namespace SelectionGeometry
