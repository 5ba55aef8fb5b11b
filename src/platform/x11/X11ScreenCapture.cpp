// SPDX-License-Identifier: Apache-2.0
#include "X11ScreenCapture.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"
#include "platform/x11/X11SharedMemory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/shm.h>

namespace platform::x11 {
namespace {

// Root-window pixels of a rectangle in Qt's virtual-desktop coordinates. Qt keeps each
// screen's origin in device pixels and scales only what lies inside it.
QRect toRootPixels(const QRectF& rect) {
    QScreen* screen = QGuiApplication::screenAt(rect.center().toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QPointF origin = screen->geometry().topLeft();
    const double dpr = screen->devicePixelRatio();
    const QPointF topLeft = (rect.topLeft() - origin) * dpr + origin;
    const QPointF bottomRight = (rect.bottomRight() - origin) * dpr + origin;
    const int left = int(std::floor(topLeft.x() + 1e-6));
    const int top = int(std::floor(topLeft.y() + 1e-6));
    const int right = int(std::ceil(bottomRight.x() - 1e-6));
    const int bottom = int(std::ceil(bottomRight.y() - 1e-6));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

} // namespace

X11ScreenCapture::X11ScreenCapture() : releaseSegment(std::make_unique<QTimer>()) {
    releaseSegment->setSingleShot(true);
    releaseSegment->setInterval(2000);
    QObject::connect(releaseSegment.get(), &QTimer::timeout, [this] { segment.reset(); });
}

X11ScreenCapture::~X11ScreenCapture() = default;

// Nothing comes back when the server cannot share memory with us (a remote display);
// the caller then reads through the socket.
std::optional<QImage> X11ScreenCapture::captureShared(const QRect& area) {
    xcb_connection_t* c = x11::connection();
    if (sharedMemoryRefused)
        return std::nullopt;
    const size_t bytesPerLine = size_t(area.width()) * 4;
    const size_t size = bytesPerLine * size_t(area.height());
    if (!segment || segment->connection != c || segment->size < size) {
        // The server writes the pixels into it: a whole 4K display arrives in half the time
        // the socket takes.
        segment.reset();
        segment = x11::SharedMemory::attach(c, size, sharedMemoryRefused);
        if (!segment)
            return std::nullopt;
    }
    releaseSegment->start();

    xcb_generic_error_t* error = nullptr;
    x11::Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, x11::rootWindow(), std::int16_t(area.x()), std::int16_t(area.y()),
                          std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
        &error));
    const Reply<xcb_generic_error_t> ownedError(error); // only the reply is looked at
    if (!reply || (reply->depth != 24 && reply->depth != 32) || reply->size < size)
        return std::nullopt;
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    if (image.bytesPerLine() == qsizetype(bytesPerLine)) {
        std::memcpy(image.bits(), segment->address, size);
    } else {
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(image.scanLine(y),
                        static_cast<const uchar*>(segment->address) + y * bytesPerLine,
                        bytesPerLine);
    }
    return image;
}

std::optional<QImage> X11ScreenCapture::capture(const QRectF& rect) {
    xcb_connection_t* c = x11::connection();
    if (!c || rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* root = xcb_setup_roots_iterator(setup).data;
    if (!root)
        return std::nullopt;

    // xcb_get_image fails for any part outside the root window, so clip first.
    const QRect wanted = toRootPixels(rect);
    const QRect area =
        wanted.intersected(QRect(0, 0, root->width_in_pixels, root->height_in_pixels));
    if (area.isEmpty())
        return std::nullopt;

    if (std::optional<QImage> shared = captureShared(area))
        return shared;

    xcb_generic_error_t* error = nullptr;
    const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, area.x(), area.y(),
                                      area.width(), area.height(), ~0u);
    x11::Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c, cookie, &error));
    const Reply<xcb_generic_error_t> ownedError(error); // only the reply is looked at
    if (!reply || (reply->depth != 24 && reply->depth != 32))
        return std::nullopt;

    const int length = xcb_get_image_data_length(reply.get());
    const int bytesPerLine = length / area.height();
    if (bytesPerLine < area.width() * 4)
        return std::nullopt; // not 32 bits per pixel; nothing we can read as RGB32

    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const uchar* data = xcb_get_image_data(reply.get());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(y), data + y * bytesPerLine, size_t(area.width()) * 4);
    return image;
}

} // namespace platform::x11
