// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/x11/X11Reply.h"

#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

// Another X client on the test's display, as the desktop or another application would
// be: it holds hot keys, looks at the keyboard and sees key presses its grabs take.
class OtherXClient {
public:
    OtherXClient() : c(xcb_connect(nullptr, nullptr)) {
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~OtherXClient() { xcb_disconnect(c); }
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool grab(xcb_keycode_t key, std::uint16_t state) {
        const platform::x11::Reply<xcb_generic_error_t> error(
            xcb_request_check(c, xcb_grab_key_checked(c, 0, root, state, key, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC)));
        return !error;
    }
    void ungrab(xcb_keycode_t key, std::uint16_t state) {
        xcb_ungrab_key(c, key, root, state);
        sync();
    }
    // Whether nobody holds the combination now.
    bool isFree(xcb_keycode_t key, std::uint16_t state) {
        const bool granted = grab(key, state);
        if (granted)
            ungrab(key, state);
        return granted;
    }
    // Whether the keyboard is free for an active grab now.
    bool keyboardFree() {
        const platform::x11::Reply<xcb_grab_keyboard_reply_t> reply(
            xcb_grab_keyboard_reply(c,
                                    xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr));
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (granted)
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        return granted;
    }
    // Key presses its grabs have taken so far.
    int pressesReceived() {
        int n = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            n += (event->response_type & ~0x80) == XCB_KEY_PRESS ? 1 : 0;
            std::free(event);
        }
        return n;
    }
    // The modifier and lock state the server reports now.
    std::uint16_t modifierState() {
        const platform::x11::Reply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
        return reply ? reply->mask : 0;
    }

private:
    void sync() {
        platform::x11::Reply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    xcb_connection_t* c;
    xcb_window_t root;
};
