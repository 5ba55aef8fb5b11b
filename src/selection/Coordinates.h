#pragma once

#include <QRectF>
#include <optional>

// The three spaces a selection passes through, all in logical pixels:
// - view-local: origin at the bottom-left corner of one display, y up;
// - window-system global: origin at the bottom-left corner of the primary display, y up;
//   a display's frame is given in it;
// - global top-left (where captures are taken): origin at the top-left corner of the
//   primary display, y down.
// Qt itself reports displays in virtual-desktop coordinates (origin at the top-left of
// the X root window, y down); frameOf converts once from there.
namespace Coordinates {

// A display's window-system frame from its Qt geometry and the primary's.
QRectF frameOf(const QRectF& geometry, const QRectF& primaryGeometry);

// A view-local rectangle of the display with this frame, in global top-left
// coordinates. Without a primary display (primaryHeight absent) the rectangle comes
// back in window-system coordinates. No rounding and no clipping.
QRectF toGlobalTopLeft(const QRectF& local, const QRectF& frame,
                       std::optional<double> primaryHeight);

} // namespace Coordinates
