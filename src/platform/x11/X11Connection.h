// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

// The application's own X connection, or null when Qt is not on the xcb platform
// (the offscreen platform still answers the X11 interface, with a null connection).
xcb_connection_t* connection();
xcb_window_t rootWindow();

} // namespace platform::x11
