// SPDX-License-Identifier: Apache-2.0
#include "ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

// Each wl_shm format code maps to the Qt format that reads the same bytes in the same channel
// order. Any other code gives Format_Invalid, which create() refuses and view() would pass on.
QImage::Format qtFormat(std::uint32_t format) {
    switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
        return QImage::Format_RGB32;
    case WL_SHM_FORMAT_ARGB8888:
        return QImage::Format_ARGB32_Premultiplied;
    case WL_SHM_FORMAT_XBGR8888:
        return QImage::Format_RGBX8888;
    case WL_SHM_FORMAT_ABGR8888:
        return QImage::Format_RGBA8888_Premultiplied;
    default:
        return QImage::Format_Invalid;
    }
}

// The compositor's release event clears busy() through released(). The listener's data is this
// ShmBuffer, so it must outlive its wl_buffer, which the destructor destroys first.
const wl_buffer_listener bufferListener = {
    [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->released(); },
};

} // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, QSize size, int stride,
                                             std::uint32_t format) {
    // The stride must cover four bytes per pixel: for a width of 1920, any stride below 7680 is
    // refused.
    if (!shm || size.isEmpty() || stride < size.width() * 4 ||
        qtFormat(format) == QImage::Format_Invalid)
        return nullptr;
    std::unique_ptr<ShmBuffer> b(new ShmBuffer);
    b->size = size;
    b->stride = stride;
    b->format = format;
    // Computed in size_t so that stride times height cannot overflow an int: 7680 × 1080 gives
    // 8294400 bytes.
    b->length = std::size_t(stride) * std::size_t(size.height());
    const int fd = memfd_create("lettrix-shm", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, off_t(b->length)) != 0) {
        close(fd);
        return nullptr;
    }
    b->memory = mmap(nullptr, b->length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (b->memory == MAP_FAILED) {
        b->memory = nullptr;
        close(fd);
        return nullptr;
    }
    // The buffer keeps the pool's memory alive on its own, so the pool and the descriptor can go
    // as soon as the buffer exists.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(b->length));
    b->handle = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, format);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->handle, &bufferListener, b.get());
    return b;
}

// This also runs on the partly built buffers that create() drops on failure, where the handle or
// the memory may still be null.
ShmBuffer::~ShmBuffer() {
    if (handle)
        wl_buffer_destroy(handle);
    if (memory)
        munmap(memory, length);
}

QImage ShmBuffer::view() const {
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride,
                  qtFormat(format));
}

// For example, an XBGR8888 buffer is viewed as RGBX8888, which has no alpha, so it comes out
// converted to Format_RGB32.
QImage ShmBuffer::copy() const {
    const QImage in = view();
    const QImage::Format wanted =
        in.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // A conversion to the same format would still point into the shared memory.
    return in.format() == wanted ? in.copy() : in.convertToFormat(wanted);
}

} // namespace platform::wayland
