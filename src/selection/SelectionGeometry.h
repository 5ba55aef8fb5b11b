// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

// What the selection overlay draws, computed in the overlay's widget coordinates:
// origin at the top-left corner of the display, y down, in logical pixels.
namespace SelectionGeometry {

// The rectangle a drag from start to p spans. Not limited to the display: a drag past
// its edge gives a rectangle that extends beyond it.
QRectF spannedRect(QPointF start, QPointF p);

// A selection needs a width and a height above zero; anything else cancels.
bool hasArea(const std::optional<QRectF>& rect);

// The smallest rectangle with whole-number edges that contains rect.
QRectF integral(const QRectF& rect);

// "300 × 200": width and height truncated towards zero.
QString label(const QRectF& rect);

// The size badge: the text's frame and the rounded background around it.
struct Badge {
    QRectF text;
    QRectF background;
    static constexpr double cornerRadius = 3.0;
};

// Places the badge below the selection's right edge (hole is the whole-number
// rectangle), inside the selection when it would come too close to the display's
// right edge, and never below the display's bottom.
Badge badge(const QRectF& bounds, const QRectF& hole, QSizeF textSize);

// Everything that depends on the current rectangle.
struct Layout {
    std::optional<QRectF> border; // outline of the selection, on whole-number edges
    QList<QRectF> veil;           // filled with the even-odd rule: bounds, and the hole
    QString label;                // empty when there is no selection
    std::optional<Badge> badge;
};
using MeasureText = std::function<QSizeF(const QString&)>;
Layout layout(const QRectF& bounds, const std::optional<QRectF>& current,
              const MeasureText& measure);

// A horizontal and a vertical line through the pointer across the whole view; none
// while the pointer's position is unknown. Not clipped: a pointer on another display
// puts one of them outside the view.
QList<QLineF> crosshair(const QRectF& bounds, const std::optional<QPointF>& pointer);

} // namespace SelectionGeometry
