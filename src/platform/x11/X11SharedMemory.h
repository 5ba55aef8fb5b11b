// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <memory>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform::x11 {

// Memory this process and the X server both map, so that pixels pass between them without
// going through the socket. Private to this user, and removed from the system as soon as
// both sides have attached it, so nothing outlives the two of them.
class SharedMemory {
public:
    // Null when it cannot be had. refused is set when it never can on this connection: no
    // MIT-SHM, or a server on another machine, which cannot see our memory.
    static std::unique_ptr<SharedMemory> attach(xcb_connection_t* connection, std::size_t size,
                                                bool& refused);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    xcb_connection_t* const connection;
    const xcb_shm_seg_t id;
    void* const address;
    const std::size_t size;

private:
    SharedMemory(xcb_connection_t* connection, xcb_shm_seg_t id, void* address, std::size_t size)
        : connection(connection), id(id), address(address), size(size) {}
};

} // namespace platform::x11
