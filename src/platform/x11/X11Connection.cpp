// SPDX-License-Identifier: Apache-2.0
#include "X11Connection.h"

#include <QGuiApplication>

namespace platform::x11 {

xcb_connection_t* connection() {
    // qGuiApp is null before the QGuiApplication exists or under a non-GUI application.
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The root of the first screen the setup lists; XCB_NONE without a connection or when no screen is
// listed.
xcb_window_t rootWindow() {
    xcb_connection_t* c = connection();
    if (!c)
        return XCB_NONE;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : XCB_NONE;
}

} // namespace platform::x11
