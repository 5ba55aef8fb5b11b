// SPDX-License-Identifier: Apache-2.0
#include "X11Compositor.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <cstdlib>
#include <memory>

namespace platform::x11 {
namespace {

xcb_atom_t compositorSelection(xcb_connection_t* c) {
    // A compositing manager owns _NET_WM_CM_Sn for the screen n it manages; the
    // application runs on the first screen, as rootWindow() does.
    static const char name[] = "_NET_WM_CM_S0";
    const auto cookie = xcb_intern_atom(c, 0, sizeof name - 1, name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

bool compositorRunning() {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_atom_t selection = compositorSelection(c);
    if (selection == XCB_ATOM_NONE)
        return false;
    const auto cookie = xcb_get_selection_owner(c, selection);
    Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(c, cookie, nullptr));
    return reply && reply->owner != XCB_NONE;
}

} // namespace platform::x11
