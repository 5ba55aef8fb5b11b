// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace platform::wayland {

// A buffer in memory shared with the compositor, seen here as an image over that memory.
class ShmBuffer {
public:
    // Null when the memory cannot be had. format is a wl_shm format code.
    static std::unique_ptr<ShmBuffer> create(wl_shm* shm, QSize size, int stride,
                                             std::uint32_t format);
    ~ShmBuffer();

    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return handle; }
    // Whether the compositor may still read the buffer: from attached() until it says it
    // let go of it. Drawing into it meanwhile could show half a picture.
    bool busy() const { return isBusy; }
    void attached() { isBusy = true; }
    // For the protocol listener.
    void released() { isBusy = false; }
    // The pixels in place, in the buffer's format when Qt knows it; for reading right
    // away and painting into, not for keeping.
    QImage view() const;
    // The pixels copied out as Format_RGB32 or Format_ARGB32_Premultiplied.
    QImage copy() const;

private:
    ShmBuffer() = default;

    wl_buffer* handle = nullptr;
    void* memory = nullptr;
    std::size_t length = 0;
    QSize size;
    int stride = 0;
    std::uint32_t format = 0;
    bool isBusy = false;
};

} // namespace platform::wayland
