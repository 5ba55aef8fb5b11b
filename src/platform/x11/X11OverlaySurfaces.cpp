// SPDX-License-Identifier: Apache-2.0
#include "X11OverlaySurfaces.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/render.h>

namespace platform::x11 {

// Pixmaps of the display as it was, waiting for the next overlay of their size.
struct X11OverlaySurfaces::Pool {
    struct Picture {
        xcb_connection_t* connection;
        xcb_pixmap_t pixmap;
        xcb_gcontext_t gc;
        QSize size;
        std::uint8_t depth;
    };
    std::vector<Picture> spare;

    static void release(const Picture& p) {
        if (x11::connection() != p.connection)
            return;
        xcb_free_pixmap(p.connection, p.pixmap);
        xcb_free_gc(p.connection, p.gc);
        xcb_flush(p.connection);
    }

    // One for each display at most: more would be for displays that are gone or changed.
    void keep(const Picture& p) {
        spare.push_back(p);
        const size_t displays = size_t(std::max<qsizetype>(1, QGuiApplication::screens().size()));
        while (spare.size() > displays) {
            release(spare.front());
            spare.erase(spare.begin());
        }
    }

    std::optional<Picture> take(xcb_connection_t* c, QSize size, std::uint8_t depth) {
        for (auto it = spare.begin(); it != spare.end(); ++it) {
            if (it->connection == c && it->size == size && it->depth == depth) {
                const Picture p = *it;
                spare.erase(it);
                return p;
            }
        }
        return std::nullopt;
    }
};

namespace {

// The picture formats this needs, found once per connection.
struct Formats {
    xcb_connection_t* connection = nullptr;
    bool usable = false;
    xcb_render_pictformat_t argb32 = 0; // for the pieces drawn over the window
    x11::Reply<xcb_render_query_pict_formats_reply_t> all;

    // The format of a window's visual, with whether it has alpha.
    std::optional<std::pair<xcb_render_pictformat_t, bool>> of(xcb_visualid_t visual) const {
        auto screens = xcb_render_query_pict_formats_screens_iterator(all.get());
        for (; screens.rem; xcb_render_pictscreen_next(&screens)) {
            auto depths = xcb_render_pictscreen_depths_iterator(screens.data);
            for (; depths.rem; xcb_render_pictdepth_next(&depths)) {
                auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data);
                for (; visuals.rem; xcb_render_pictvisual_next(&visuals)) {
                    if (visuals.data->visual == visual)
                        return std::make_pair(visuals.data->format, hasAlpha(visuals.data->format));
                }
            }
        }
        return std::nullopt;
    }

    bool hasAlpha(xcb_render_pictformat_t format) const {
        auto it = xcb_render_query_pict_formats_formats_iterator(all.get());
        for (; it.rem; xcb_render_pictforminfo_next(&it)) {
            if (it.data->id == format)
                return it.data->direct.alpha_mask != 0;
        }
        return false;
    }
};

const Formats& formatsOf(xcb_connection_t* c) {
    static Formats formats;
    if (formats.connection == c)
        return formats;
    formats = Formats{};
    formats.connection = c;
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
    if (!render || !render->present)
        return formats;
    formats.all = x11::owned(
        xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    if (!formats.all)
        return formats;
    // The pieces are QImage's premultiplied ARGB32: 32-bit pixels, alpha in the top byte, in
    // the host's byte order, which the server must read the same way.
    const bool hostLittle = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittle)
        return formats;
    auto it = xcb_render_query_pict_formats_formats_iterator(formats.all.get());
    for (; it.rem; xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t* f = it.data;
        if (f->type == XCB_RENDER_PICT_TYPE_DIRECT && f->depth == 32 &&
            f->direct.alpha_shift == 24 && f->direct.alpha_mask == 0xff &&
            f->direct.red_shift == 16 && f->direct.red_mask == 0xff && f->direct.green_shift == 8 &&
            f->direct.green_mask == 0xff && f->direct.blue_shift == 0 &&
            f->direct.blue_mask == 0xff) {
            formats.argb32 = f->id;
            formats.usable = true;
            break;
        }
    }
    return formats;
}

std::vector<xcb_rectangle_t> rectanglesOf(const QRegion& region) {
    std::vector<xcb_rectangle_t> list;
    for (const QRect& r : region) {
        if (r.left() < -32768 || r.top() < -32768 || r.right() > 32767 || r.bottom() > 32767)
            continue;
        list.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                        std::uint16_t(r.height())});
    }
    return list;
}

xcb_render_color_t premultiplied(const QColor& color) {
    const QRgba64 c = color.rgba64().premultiplied();
    return {c.red(), c.green(), c.blue(), c.alpha()};
}

// The window's background is the bottom layer as the server can lay it down by itself
// wherever the window is exposed: the display as it was (what the screen shows there
// anyway), or for a translucent window the veil's colour.
class Surface : public OverlaySurface, public QAbstractNativeEventFilter {
public:
    // plain: what the display showed; none for a translucent window, whose bottom layer is
    // transparent.
    Surface(xcb_connection_t* c, xcb_window_t window, QSize size, std::uint8_t depth,
            xcb_render_pictformat_t format, xcb_render_pictformat_t argb32, xcb_pixmap_t plain,
            xcb_gcontext_t gc, const QColor& veil, std::shared_ptr<X11OverlaySurfaces::Pool> pool)
        : c(c), window(window), size(size), depth(depth), argb32(argb32), plain(plain), gc(gc),
          veil(premultiplied(veil)), pool(std::move(pool)) {
        picture = xcb_generate_id(c);
        xcb_render_create_picture(c, picture, window, format, 0, nullptr);
        if (plain) {
            xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &plain);
        } else {
            const std::uint32_t pixel = veil.alpha() > 0 ? qPremultiply(veil.rgba()) : 0;
            xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &pixel);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~Surface() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (x11::connection() != c)
            return;
        // The window may outlive the surface for a moment: never on a pixmap given away.
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &none);
        xcb_render_free_picture(c, picture);
        if (plain)
            pool->keep({c, plain, gc, size, depth});
        if (pieceGc)
            xcb_free_gc(c, pieceGc);
        xcb_flush(c);
    }

    void restore(const QRegion& region) override {
        if (x11::connection() != c)
            return;
        if (!firstRestore) // a request that changes nothing, to know where the paint begins
            firstRestore = xcb_no_operation(c).sequence;
        if (!plain) {
            fill(XCB_RENDER_PICT_OP_SRC, region, veil);
            return;
        }
        uncover(region);
        if (veil.alpha > 0)
            fill(XCB_RENDER_PICT_OP_OVER, region, veil);
    }

    void uncover(const QRegion& region) override {
        if (x11::connection() != c)
            return;
        if (!plain) {
            fill(XCB_RENDER_PICT_OP_SRC, region, {0, 0, 0, 0});
            return;
        }
        for (const QRect& r : region& QRect(QPoint(0, 0), size))
            xcb_copy_area(c, plain, window, gc, std::int16_t(r.x()), std::int16_t(r.y()),
                          std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                          std::uint16_t(r.height()));
    }

    QImage backdrop(const QRect& rect) override {
        const QRect area = rect & QRect(QPoint(0, 0), size);
        if (x11::connection() != c || !plain || area.isEmpty())
            return {};
        xcb_generic_error_t* error = nullptr;
        const x11::Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, plain, std::int16_t(area.x()),
                          std::int16_t(area.y()), std::uint16_t(area.width()),
                          std::uint16_t(area.height()), ~0u),
            &error));
        const x11::Reply<xcb_generic_error_t> ownedError(error); // only the reply is looked at
        if (!reply || (reply->depth != 24 && reply->depth != 32))
            return {};
        const int length = xcb_get_image_data_length(reply.get());
        const int bytesPerLine = length / area.height();
        if (bytesPerLine < area.width() * 4)
            return {}; // not 32 bits per pixel
        QImage image(area.size(), QImage::Format_RGB32);
        if (image.isNull())
            return {};
        const uchar* data = xcb_get_image_data(reply.get());
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(image.scanLine(y), data + y * bytesPerLine, size_t(area.width()) * 4);
        return image;
    }

    void blend(const QImage& piece, QPoint at) override {
        if (x11::connection() != c || piece.isNull())
            return;
        const QImage image = piece.format() == QImage::Format_ARGB32_Premultiplied
                                 ? piece
                                 : piece.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int w = image.width(), h = image.height();
        if (w > 32767 || h > 32767)
            return;
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, 32, pixmap, window, std::uint16_t(w), std::uint16_t(h));
        if (!pieceGc) {
            pieceGc = xcb_generate_id(c);
            const std::uint32_t noExposures = 0;
            xcb_create_gc(c, pieceGc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
        // As many rows per request as the server takes.
        const size_t stride = size_t(image.bytesPerLine());
        const size_t room = size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
        const int rows = int(std::max<size_t>(1, room / stride));
        for (int y = 0; y < h; y += rows) {
            const int n = std::min(rows, h - y);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, pieceGc, std::uint16_t(w),
                          std::uint16_t(n), 0, std::int16_t(y), 0, 32, std::uint32_t(stride * n),
                          image.constScanLine(y));
        }
        const xcb_render_picture_t source = xcb_generate_id(c);
        xcb_render_create_picture(c, source, pixmap, argb32, 0, nullptr);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, source, XCB_NONE, picture, 0, 0, 0, 0,
                             std::int16_t(at.x()), std::int16_t(at.y()), std::uint16_t(w),
                             std::uint16_t(h));
        xcb_render_free_picture(c, source);
        xcb_free_pixmap(c, pixmap);
    }

    void flush() override {
        if (x11::connection() == c)
            xcb_flush(c);
    }

    QRegion takeExposed() override { return std::exchange(exposed, QRegion()); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_EXPOSE)
            return false;
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        // An event carries the number of the last request handled before it; the first
        // restore repairs anything exposed before the server got to it.
        if (expose->window == window && firstRestore &&
            std::int32_t(event->full_sequence - *firstRestore) >= 0)
            exposed |= QRect(expose->x, expose->y, expose->width, expose->height);
        return false;
    }

private:
    void fill(std::uint8_t op, const QRegion& region, xcb_render_color_t color) {
        const std::vector<xcb_rectangle_t> rects = rectanglesOf(region);
        if (!rects.empty())
            xcb_render_fill_rectangles(c, op, picture, color, std::uint32_t(rects.size()),
                                       rects.data());
    }

    xcb_connection_t* const c;
    const xcb_window_t window;
    const QSize size;
    const std::uint8_t depth;
    const xcb_render_pictformat_t argb32;
    const xcb_pixmap_t plain;
    const xcb_gcontext_t gc;
    const xcb_render_color_t veil;
    const std::shared_ptr<X11OverlaySurfaces::Pool> pool;
    xcb_render_picture_t picture = 0;
    xcb_gcontext_t pieceGc = 0;
    std::optional<unsigned> firstRestore;
    QRegion exposed;
};

} // namespace

X11OverlaySurfaces::X11OverlaySurfaces() : pool(std::make_shared<Pool>()) {}

X11OverlaySurfaces::~X11OverlaySurfaces() {
    finishPreparing();
    for (const Pool::Picture& p : pool->spare)
        Pool::release(p);
    pool->spare.clear();
}

void X11OverlaySurfaces::finishPreparing() {
    if (preparing.joinable())
        preparing.join();
}

std::unique_ptr<OverlaySurface> X11OverlaySurfaces::create(WId id, bool translucent,
                                                           const QColor& veil) {
    xcb_connection_t* c = x11::connection();
    if (!c)
        return nullptr;
    const Formats& formats = formatsOf(c);
    if (!formats.usable)
        return nullptr;
    const auto window = xcb_window_t(id);
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const auto positionCookie = xcb_translate_coordinates(c, window, root->root, 0, 0);
    const auto geometry = x11::owned(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const auto attributes =
        x11::owned(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    const auto position = x11::owned(xcb_translate_coordinates_reply(c, positionCookie, nullptr));
    if (!geometry || !attributes || !position || geometry->width == 0 || geometry->height == 0)
        return nullptr;
    const auto format = formats.of(attributes->visual);
    if (!format)
        return nullptr;
    const QSize size(geometry->width, geometry->height);

    if (translucent) {
        // Only a window with alpha lets the desktop show through; its pixels are
        // premultiplied ARGB, as the format found for it says.
        if (!format->second || geometry->depth != 32)
            return nullptr;
        return std::make_unique<Surface>(c, window, size, geometry->depth, format->first,
                                         formats.argb32, 0, 0, veil, pool);
    }

    // The screen's pixels go straight into the window's: same depth as the root's.
    if (geometry->depth != root->root_depth)
        return nullptr;
    std::optional<Pool::Picture> kept = pool->take(c, size, geometry->depth);
    if (!kept) {
        kept = Pool::Picture{c, xcb_generate_id(c), xcb_generate_id(c), size, geometry->depth};
        xcb_create_pixmap(c, geometry->depth, kept->pixmap, window, geometry->width,
                          geometry->height);
        // Everything on the display, the windows over the root included.
        const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
        xcb_create_gc(c, kept->gc, kept->pixmap, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES,
                      values);
    }
    xcb_copy_area(c, root->root, kept->pixmap, kept->gc, position->dst_x, position->dst_y, 0, 0,
                  geometry->width, geometry->height);
    return std::make_unique<Surface>(c, window, size, geometry->depth, format->first,
                                     formats.argb32, kept->pixmap, kept->gc, veil, pool);
}

// A request with a reply: the server handles each client's requests in order.
void X11OverlaySurfaces::sync() {
    if (xcb_connection_t* c = x11::connection())
        x11::owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The server's first display-sized pixmaps come from memory it has never touched, and on a
// slow machine its first touch of every page costs several frames; once it has allocated
// and released that much twice, its allocator hands the same pages out again, to the first
// overlay's pixmap too (a translucent window's own pixmap under a compositor alike). That
// is done here on a connection of its own and in strips, so neither this application's
// requests nor other clients' wait long behind it.
void X11OverlaySurfaces::prepare(const QList<QSize>& sizes) {
    if (!x11::connection() || sizes.isEmpty())
        return;
    finishPreparing();
    preparing = std::thread([sizes] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return;
        }
        const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        for (int round = 0; round < 2; ++round) {
            std::vector<xcb_pixmap_t> pixmaps;
            for (const QSize& size : sizes) {
                if (size.isEmpty() || size.width() > 32767 || size.height() > 32767)
                    continue;
                const xcb_pixmap_t pixmap = xcb_generate_id(c);
                xcb_create_pixmap(c, root->root_depth, pixmap, root->root,
                                  std::uint16_t(size.width()), std::uint16_t(size.height()));
                const xcb_gcontext_t gc = xcb_generate_id(c);
                xcb_create_gc(c, gc, pixmap, 0, nullptr);
                for (int y = 0; y < size.height(); y += 64) {
                    const xcb_rectangle_t strip{0, std::int16_t(y), std::uint16_t(size.width()),
                                                std::uint16_t(std::min(64, size.height() - y))};
                    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &strip);
                }
                xcb_free_gc(c, gc);
                pixmaps.push_back(pixmap);
            }
            for (const xcb_pixmap_t pixmap : pixmaps)
                xcb_free_pixmap(c, pixmap);
        }
        // A round trip, so that the server has done all of the above before we go.
        const Reply<xcb_get_input_focus_reply_t> done(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    });
}

} // namespace platform::x11
