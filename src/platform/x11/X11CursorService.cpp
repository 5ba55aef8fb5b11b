// SPDX-License-Identifier: Apache-2.0
#include "X11CursorService.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <cstdlib>
#include <xcb/xfixes.h>

namespace platform::x11 {

// XFixes answers nothing until the client has announced the version it speaks.
bool X11CursorService::ready() {
    xcb_connection_t* c = x11::connection();
    if (!c)
        return false;
    if (!versionChecked) {
        versionChecked = true;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (!extension || !extension->present)
            return false;
        const Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        // Hiding the cursor arrived with XFixes 4.
        available = version && version->major_version >= 4;
    }
    return available;
}

void X11CursorService::hideCursor(std::uint32_t) {
    if (!ready())
        return;
    xcb_connection_t* c = x11::connection();
    // Checked, so that the count below is what the server really holds.
    const Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_xfixes_hide_cursor_checked(c, x11::rootWindow())));
    if (error)
        return;
    ++outstanding;
}

void X11CursorService::showCursor(std::uint32_t) {
    // A show without a hide of ours is an X error; there is nothing to undo anyway.
    if (outstanding == 0 || !ready())
        return;
    xcb_connection_t* c = x11::connection();
    const Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_xfixes_show_cursor_checked(c, x11::rootWindow())));
    if (error) {
        // BadMatch: the server holds no hide of ours (the connection was replaced).
        outstanding = 0;
        return;
    }
    --outstanding;
}

} // namespace platform::x11
