#include "SelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace SelectionGeometry {

QRectF spannedRect(QPointF start, QPointF p) {
    return QRectF(std::min(p.x(), start.x()), std::min(p.y(), start.y()),
                  std::abs(p.x() - start.x()), std::abs(p.y() - start.y()));
}

bool hasArea(const std::optional<QRectF>& rect) {
    return rect && rect->width() > 0 && rect->height() > 0;
}

QRectF integral(const QRectF& rect) {
    const QRectF r = rect.normalized();
    const double left = std::floor(r.left());
    const double bottom = std::floor(r.top());
    const double right = std::ceil(r.left() + r.width());
    const double top = std::ceil(r.top() + r.height());
    return QRectF(left, bottom, right - left, top - bottom);
}

QString label(const QRectF& rect) {
    // Formatting the truncated double avoids an integer overflow on absurd drags.
    return QString::number(std::trunc(rect.width()), 'f', 0) + QStringLiteral(" × ") +
           QString::number(std::trunc(rect.height()), 'f', 0);
}

Badge badge(const QRectF& bounds, const QRectF& hole, QSizeF textSize) {
    const double tw = textSize.width();
    const double th = textSize.height();
    const double holeRight = hole.x() + hole.width();
    const double boundsRight = bounds.x() + bounds.width();
    double x = holeRight + 20;
    if (x > boundsRight - tw - 20 - 4)
        x = holeRight - tw - 20;
    double y = hole.y() - th - 4;
    if (y <= bounds.y() + 4)
        y = bounds.y() + 4;
    const QRectF text(x, y, tw, th);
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

QPointF fromWidget(QPointF widgetPoint, double height) {
    return QPointF(widgetPoint.x(), height - widgetPoint.y());
}

QRectF toWidget(const QRectF& viewRect, double height) {
    return QRectF(viewRect.x(), height - viewRect.y() - viewRect.height(), viewRect.width(),
                  viewRect.height());
}

QLineF toWidget(const QLineF& viewLine, double height) {
    return QLineF(viewLine.x1(), height - viewLine.y1(), viewLine.x2(), height - viewLine.y2());
}

QByteArray describe(const QRectF& rect) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toUtf8();
}

} // namespace SelectionGeometry
