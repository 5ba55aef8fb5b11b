#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <optional>

// Where the banner goes. Works in window-system coordinates: origin at the
// bottom-left corner of the primary display, y up, logical pixels; the window's
// origin is its bottom-left corner. The conversions to and from Qt's virtual
// desktop (origin top-left of the root window, y down) live here as well.
namespace BannerPlacement {

struct DisplayFrames {
    QRectF frame;        // the whole display
    QRectF visibleFrame; // less panels and docks
};

// Minimum edges inside, maximum edges outside, so a point on the border of two
// displays belongs to exactly one.
bool contains(const QRectF& rect, const QPointF& point);

// The new bottom-left corner of a window of frame `window`: centred on the usable
// area of the first display holding the pointer (else the main display, else the
// first display), 48 above its bottom, rounded to whole pixels. Nothing when
// there is no display at all.
std::optional<QPointF> originOnActiveScreen(const QList<DisplayFrames>& displays,
                                            const std::optional<DisplayFrames>& mainDisplay,
                                            const QPointF& mouse, const QRectF& window);

// A rectangle of the virtual desktop in window-system coordinates and back;
// `primary` is the primary display's geometry in the virtual desktop.
QRectF toWindowSystem(const QRectF& rect, const QRectF& primary);
QRectF fromWindowSystem(const QRectF& rect, const QRectF& primary);

// The pointer's pixel, named by its bottom-left corner in y-up coordinates so
// that a pointer in a display's top row still lies inside that display.
QPointF pointerToWindowSystem(const QPoint& pixel, const QRectF& primary);

} // namespace BannerPlacement
