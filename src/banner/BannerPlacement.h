// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Where the banner goes, in Qt's virtual-desktop coordinates (logical pixels, y down).
namespace BannerPlacement {

// Between the banner's bottom edge and the bottom of the display's usable area.
constexpr double gapAboveBottom = 48;

struct DisplayFrames {
    QRectF frame;        // the whole display
    QRectF visibleFrame; // less panels and docks
};

// Minimum edges inside, maximum edges outside, so a pixel on the border of two
// displays belongs to exactly one.
bool contains(const QRectF& rect, const QPointF& point);

// The new top-left corner of a window of this size: centred on the usable area of the
// first display holding the pointer's pixel (else the main display, else the first
// display), its bottom edge 48 above the usable area's bottom, rounded to whole pixels.
// Nothing when there is no display at all.
std::optional<QPointF> topLeftOnActiveScreen(const QList<DisplayFrames>& displays,
                                             const std::optional<DisplayFrames>& mainDisplay,
                                             const QPointF& pointer, const QSizeF& window);

} // namespace BannerPlacement
