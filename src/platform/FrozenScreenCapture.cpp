// SPDX-License-Identifier: Apache-2.0
#include "FrozenScreenCapture.h"

#include <QPainter>
#include <cmath>

namespace platform {

namespace {

// Device pixels per logical unit across: a 2880-pixel-wide image of a display 1440 units wide
// gives 2.0. A display of zero logical width counts as 1.0, so nothing divides by zero.
double scaleOf(const FrozenScreen& screen) {
    return screen.logical.width() > 0 ? screen.image.width() / screen.logical.width() : 1.0;
}

} // namespace

FrozenScreenCapture::FrozenScreenCapture(FrozenDesktop desktop) : frozen(std::move(desktop)) {}

QRect FrozenScreenCapture::devicePixels(const FrozenScreen& screen, const QRectF& rect) {
    const QRectF part = rect & screen.logical;
    if (part.isEmpty())
        return QRect();
    const double sx = scaleOf(screen);
    // The vertical scale is worked out on its own and falls back to the horizontal one when the
    // logical height is zero.
    const double sy =
        screen.logical.height() > 0 ? screen.image.height() / screen.logical.height() : sx;
    // Every pixel the rectangle touches, so that nothing at its edges is cut in half.
    const QRectF pixels((part.x() - screen.logical.x()) * sx, (part.y() - screen.logical.y()) * sy,
                        part.width() * sx, part.height() * sy);
    // The 1e-6 nudges keep a floating-point error from widening the result by a pixel: a left edge
    // of 299.9999999 floors to 300 and a right edge of 600.0000001 ceils to 600, not 601.
    const int left = int(std::floor(pixels.left() + 1e-6));
    const int top = int(std::floor(pixels.top() + 1e-6));
    const int right = int(std::ceil(pixels.right() - 1e-6));
    const int bottom = int(std::ceil(pixels.bottom() - 1e-6));
    // A QRect built from corners includes both corners, hence right - 1 and bottom - 1. Clipping
    // to the image keeps edge rounding from reading past it.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & screen.image.rect();
}

std::optional<QImage> FrozenScreenCapture::capture(const QRectF& rect) {
    if (rect.isEmpty())
        return std::nullopt;
    // Only displays that have a picture and that the rectangle meets take part, and the output
    // uses the largest of their scales.
    std::vector<const FrozenScreen*> touched;
    double scale = 0;
    for (const FrozenScreen& screen : frozen.screens) {
        if (screen.image.isNull() || !rect.intersects(screen.logical))
            continue;
        touched.push_back(&screen);
        scale = std::max(scale, scaleOf(screen));
    }
    if (touched.empty())
        return std::nullopt;

    // The common case, one display: its own pixels, untouched.
    if (touched.size() == 1 && (rect & touched.front()->logical) == rect) {
        const FrozenScreen& screen = *touched.front();
        QImage part = screen.image.copy(devicePixels(screen, rect));
        // The copy is handed out as plain device pixels, whatever ratio the frozen image carried.
        part.setDevicePixelRatio(1.0);
        return part;
    }

    // The output is the logical size times the largest scale: 100.5 units at scale 2 gives 201
    // pixels.
    const QSize size(int(std::ceil(rect.width() * scale - 1e-6)),
                     int(std::ceil(rect.height() * scale - 1e-6)));
    QImage image(size, QImage::Format_RGB32);
    // Black stays wherever no display draws.
    image.fill(Qt::black);
    QPainter painter(&image);
    // Smooth filtering softens the parts of lower-scale displays that are enlarged to the common
    // scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const FrozenScreen* screen : touched) {
        const QRectF part = rect & screen->logical;
        const QRectF target((part.x() - rect.x()) * scale, (part.y() - rect.y()) * scale,
                            part.width() * scale, part.height() * scale);
        painter.drawImage(target, screen->image, devicePixels(*screen, part));
    }
    // The painter is ended before the image is returned, while it still draws on it.
    painter.end();
    return image;
}

} // namespace platform
