// SPDX-License-Identifier: Apache-2.0
#include "X11SharedMemory.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::x11 {

// Only a missing extension or a failed server attach sets refused. A failed shmget or shmat leaves
// it as it was, so a later call tries again.
std::unique_ptr<SharedMemory> SharedMemory::attach(xcb_connection_t* c, std::size_t size,
                                                   bool& refused) {
    if (!c || size == 0)
        return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present) {
        refused = true;
        return nullptr;
    }
    const int shmId = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (shmId < 0)
        return nullptr;
    void* address = ::shmat(shmId, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        ::shmctl(shmId, IPC_RMID, nullptr);
        return nullptr;
    }
    // xcb_request_check waits for the server's answer, so the server has attached the segment, or
    // refused it, before IPC_RMID marks it for removal. The system frees the memory once both
    // sides have detached.
    const xcb_shm_seg_t id = xcb_generate_id(c);
    const Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_shm_attach_checked(c, id, std::uint32_t(shmId), 0)));
    ::shmctl(shmId, IPC_RMID, nullptr);
    if (error) {
        ::shmdt(address);
        refused = true;
        return nullptr;
    }
    return std::unique_ptr<SharedMemory>(new SharedMemory(c, id, address, size));
}

SharedMemory::~SharedMemory() {
    // The server lets go of it by itself when the connection has already gone.
    if (x11::connection() == connection) {
        // Flushed at once: no reply follows that would push the detach out.
        xcb_shm_detach(connection, id);
        xcb_flush(connection);
    }
    ::shmdt(address);
}

} // namespace platform::x11
