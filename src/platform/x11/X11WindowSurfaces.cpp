/*
 * Gives windows surfaces whose pixels live in MIT-SHM segments: the caller paints into a QImage
 * laid over the shared memory, and flush has the server copy the changed rectangles into the
 * window. A surface owns its segment while it lives and hands it back to the pool through keep
 * when destroyed. create reuses a spare segment of the same size on the same connection before
 * making a new one, and prepare fills the pool ahead of time. A surface remembers whether a copy
 * may still be running and waits a round trip before that memory is painted again or passed on.
 * Once the server refuses shared memory, refused stops every later attempt.
 */
#include "X11WindowSurfaces.h"

#include "X11Connection.h"
#include "X11SharedMemory.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/shm.h>

namespace platform {

// One mapped segment and the size in pixels it was made for, at 4 bytes per pixel.
struct X11WindowSurfaces::Segment {
    std::unique_ptr<x11::SharedMemory> memory;
    QSize pixels;
};

namespace {

// Waits until the server has handled everything sent so far, our last image included.
void roundTrip(xcb_connection_t* c) {
    // The server answers GetInputFocus only after it has handled the requests sent before it, so
    // waiting for the reply is the whole point; the reply itself is freed unread.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

class X11WindowSurfaces::Surface : public WindowSurface {
public:
    // The QImage wraps the segment's memory without copying it, with a stride of width * 4 bytes
    // (7680 for a 1920-pixel-wide segment). Its GC has graphics exposures off, so copies through
    // it make the server send no exposure events.
    Surface(X11WindowSurfaces& pool, xcb_window_t window, std::unique_ptr<Segment> segment)
        : pool(pool), window(window), segment(std::move(segment)),
          picture(static_cast<uchar*>(this->segment->memory->address),
                  this->segment->pixels.width(), this->segment->pixels.height(),
                  this->segment->pixels.width() * 4, QImage::Format_RGB32) {
        xcb_connection_t* c = this->segment->memory->connection;
        gc = xcb_generate_id(c);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        // Every pixel comes from the surface: the server need not clear the window first.
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &none);
    }

    // The GC is freed only while its connection is still current. The segment goes back to the
    // pool in every case.
    ~Surface() override {
        xcb_connection_t* c = segment->memory->connection;
        if (x11::connection() == c) {
            xcb_free_gc(c, gc);
            // The next window may paint into this memory at once.
            if (pending)
                roundTrip(c);
        }
        pool.keep(std::move(segment));
    }

    QImage& image() override {
        // Painting into pixels the server is still reading would show half a frame.
        if (pending && x11::connection() == segment->memory->connection)
            roundTrip(segment->memory->connection);
        pending = false;
        return picture;
    }

    // The region is clipped to the surface, and each rectangle becomes one ShmPutImage from the
    // same offset in memory to the same place in the window. create and makeSegment keep both
    // sides at or below 32767, so the values fit the request's 16-bit fields. Depth 24 matches the
    // check in create. An empty region sends nothing and leaves pending as it was.
    void flush(const QRegion& region) override {
        xcb_connection_t* c = segment->memory->connection;
        if (x11::connection() != c)
            return;
        const QSize size = segment->pixels;
        for (const QRect& r : region& QRect(QPoint(0, 0), size)) {
            xcb_shm_put_image(c, window, gc, std::uint16_t(size.width()),
                              std::uint16_t(size.height()), std::uint16_t(r.x()),
                              std::uint16_t(r.y()), std::uint16_t(r.width()),
                              std::uint16_t(r.height()), std::int16_t(r.x()), std::int16_t(r.y()),
                              24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment->memory->id, 0);
            pending = true;
        }
        // Sends the requests without waiting for them to be handled; image() or the destructor
        // does the waiting when needed.
        xcb_flush(c);
    }

private:
    X11WindowSurfaces& pool;
    const xcb_window_t window;
    std::unique_ptr<Segment> segment;
    QImage picture;
    xcb_gcontext_t gc = 0;
    // Set once a copy has been sent. It is cleared only by image(), after the server is known to
    // have handled it.
    bool pending = false;
};

X11WindowSurfaces::X11WindowSurfaces() = default;
X11WindowSurfaces::~X11WindowSurfaces() = default;

// Returns null without a connection, after a refusal, for an empty size, for a side above 32767,
// or for a window whose depth is not 24. The geometry request is a round trip on every call.
std::unique_ptr<WindowSurface> X11WindowSurfaces::create(WId window, QSize pixels) {
    xcb_connection_t* c = x11::connection();
    if (!c || refused || pixels.isEmpty() || pixels.width() > 32767 || pixels.height() > 32767)
        return nullptr;

    // Only the layout we paint in: 24-bit colour in 32-bit pixels, as the root's.
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_drawable_t(window)), nullptr),
        &std::free);
    if (!geometry || geometry->depth != 24)
        return nullptr;

    // Takes the first spare that matches both the connection and the exact size; a 1920x1080 spare
    // does not serve a 1920x1200 window.
    for (auto it = spare.begin(); it != spare.end(); ++it) {
        if ((*it)->memory->connection == c && (*it)->pixels == pixels) {
            std::unique_ptr<Segment> segment = std::move(*it);
            spare.erase(it);
            return std::make_unique<Surface>(*this, xcb_window_t(window), std::move(segment));
        }
    }
    std::unique_ptr<Segment> segment = makeSegment(pixels);
    if (!segment)
        return nullptr;
    return std::make_unique<Surface>(*this, xcb_window_t(window), std::move(segment));
}

// For each size, takes a matching spare or makes a new segment. It stops at the first segment that
// cannot be made. A size listed twice gets two segments, because those already prepared sit in
// ready, not spare, until the loop ends.
void X11WindowSurfaces::prepare(const QList<QSize>& sizes) {
    xcb_connection_t* c = x11::connection();
    if (!c)
        return;
    std::vector<std::unique_ptr<Segment>> ready;
    for (const QSize& pixels : sizes) {
        auto it = std::find_if(spare.begin(), spare.end(), [&](const auto& s) {
            return s->memory->connection == c && s->pixels == pixels;
        });
        if (it != spare.end()) {
            ready.push_back(std::move(*it));
            spare.erase(it);
            continue;
        }
        std::unique_ptr<Segment> segment = makeSegment(pixels);
        if (!segment)
            return;
        // Both sides map the pages on first touch, at a cost per page that dwarfs the
        // painting: have the server write every page and then write them ourselves.
        const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // The server fills the segment from the root's top-left only when the root is at least as
        // wide as the segment; the height is clipped to the root's. With a 5760x2160 root, a
        // 1920x1080 segment is read in full. A 3840-wide segment on a 1920-wide root gets only the
        // memset.
        const int width = std::min<int>(pixels.width(), root->width_in_pixels);
        const int height = std::min<int>(pixels.height(), root->height_in_pixels);
        if (width == pixels.width() && height > 0)
            std::free(xcb_shm_get_image_reply(
                c,
                xcb_shm_get_image(c, root->root, 0, 0, std::uint16_t(width), std::uint16_t(height),
                                  ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->memory->id, 0),
                nullptr));
        // Writes every page from this side too, and leaves the whole segment zeroed, which is
        // black in RGB32.
        std::memset(segment->memory->address, 0,
                    size_t(pixels.width()) * size_t(pixels.height()) * 4);
        ready.push_back(std::move(segment));
    }
    // Appended directly rather than through keep, so nothing is trimmed here; the next keep trims
    // the pool to the number of displays.
    for (auto& segment : ready)
        spare.push_back(std::move(segment));
}

// Spare segments wait for windows of their size; more than one per display would only be
// for displays that are gone or changed.
void X11WindowSurfaces::keep(std::unique_ptr<Segment> segment) {
    // The newest segment goes to the back, and trimming drops from the front. With two displays
    // and three spares, the oldest is erased and its memory detached. An empty screen list counts
    // as one display.
    spare.push_back(std::move(segment));
    const size_t displays = size_t(std::max<qsizetype>(1, QGuiApplication::screens().size()));
    if (spare.size() > displays)
        spare.erase(spare.begin(), spare.end() - qsizetype(displays));
}

// refused is passed by reference, so attach sets the pool's own flag. A null connection gives null
// from attach without setting it. The size is width * height * 4 bytes: 1920x1080 takes 8,294,400.
std::unique_ptr<X11WindowSurfaces::Segment> X11WindowSurfaces::makeSegment(QSize pixels) {
    xcb_connection_t* c = x11::connection();
    if (refused || pixels.isEmpty() || pixels.width() > 32767 || pixels.height() > 32767)
        return nullptr;
    const size_t bytes = size_t(pixels.width()) * size_t(pixels.height()) * 4;
    std::unique_ptr<x11::SharedMemory> memory = x11::SharedMemory::attach(c, bytes, refused);
    if (!memory)
        return nullptr;
    return std::make_unique<Segment>(Segment{std::move(memory), pixels});
}

} // namespace platform
