// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/ScreenFreezer.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

namespace platform {

// Where a display sits in Qt's virtual desktop and how many device pixels make one
// logical pixel on it.
struct ScreenPlace {
    QRectF logical;
    qreal devicePixelRatio = 1;
};

// Cuts one picture of the whole desktop into a picture per display. Desktops deliver
// such a picture at different scales (some at the highest display scale, some at
// logical size), so the scale is read from the picture's size against the bounding box
// of the displays, and each display's part is brought to its own device resolution.
struct ScreenshotLayout {
    FrozenDesktop desktop;
    QString error; // empty on success

    static ScreenshotLayout split(const QImage& whole, const std::vector<ScreenPlace>& screens);
};

} // namespace platform
