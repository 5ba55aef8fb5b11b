#include "X11ScreenCapture.h"

#include "X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Root-window pixels of a rectangle given in global top-left logical coordinates.
// Qt keeps each screen's origin in device pixels and scales only what lies inside it.
QRect toRootPixels(const QRectF& rect) {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    const QRectF virtualRect = rect.translated(primary->geometry().topLeft());
    QScreen* screen = QGuiApplication::screenAt(virtualRect.center().toPoint());
    if (!screen)
        screen = primary;
    const QPointF origin = screen->geometry().topLeft();
    const double dpr = screen->devicePixelRatio();
    const QPointF topLeft = (virtualRect.topLeft() - origin) * dpr + origin;
    const QPointF bottomRight = (virtualRect.bottomRight() - origin) * dpr + origin;
    const int left = int(std::floor(topLeft.x() + 1e-6));
    const int top = int(std::floor(topLeft.y() + 1e-6));
    const int right = int(std::ceil(bottomRight.x() - 1e-6));
    const int bottom = int(std::ceil(bottomRight.y() - 1e-6));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

} // namespace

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
    const QRect area = wanted.intersected(QRect(0, 0, root->width_in_pixels, root->height_in_pixels));
    if (area.isEmpty())
        return std::nullopt;

    xcb_generic_error_t* error = nullptr;
    const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, area.x(), area.y(),
                                      area.width(), area.height(), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(xcb_get_image_reply(c, cookie, &error));
    std::free(error);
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

} // namespace platform
