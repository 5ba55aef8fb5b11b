// SPDX-License-Identifier: Apache-2.0
#include "X11KeyboardLayout.h"

#include "platform/XkbKeymapLayout.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace platform::x11 {

// Without a connection or XKB, xkbReady stays false and no filter is installed, so current()
// always returns null and every name lookup yields an empty string.
X11KeyboardLayout::X11KeyboardLayout() {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    std::uint8_t firstEvent = 0;
    xkbReady =
        xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    &firstEvent, nullptr) == 1;
    if (!xkbReady)
        return;
    // The base event code of XKB on this connection, which nativeEventFilter compares event types
    // against.
    xkbFirstEvent = firstEvent;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyboardLayout::~X11KeyboardLayout() {
    // Removal mirrors the installation condition, and it is skipped when the application object is
    // already gone.
    if (xkbReady && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QString X11KeyboardLayout::keyText(std::uint32_t evdev) const {
    const XkbKeymapLayout* layout = current();
    return layout ? layout->keyText(evdev) : QString();
}

QString X11KeyboardLayout::keySymbolName(std::uint32_t evdev) const {
    const XkbKeymapLayout* layout = current();
    return layout ? layout->keySymbolName(evdev) : QString();
}

QString X11KeyboardLayout::shiftedSymbolName(std::uint32_t evdev) const {
    const XkbKeymapLayout* layout = current();
    return layout ? layout->shiftedSymbolName(evdev) : QString();
}

// Lazily builds the layout and caches it until a keymap change resets it. If compiling the keymap
// fails, nothing is cached and the next call tries again.
const XkbKeymapLayout* X11KeyboardLayout::current() const {
    if (cached || !xkbReady)
        return cached.get();
    xcb_connection_t* c = connection();
    if (!c)
        return nullptr;
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref);
    if (!context)
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    // A negative id means the server reported no core keyboard.
    if (device < 0)
        return nullptr;
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context.get(), c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap)
        cached = std::make_unique<XkbKeymapLayout>(keymap);
    return cached.get();
}

bool X11KeyboardLayout::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off and those count
    // too.
    const std::uint8_t type = event->response_type & ~0x80;
    // XKB's new-keyboard (0) and map (1) notifications, and the core mapping notify.
    if (type == XCB_MAPPING_NOTIFY ||
        (type == xkbFirstEvent && reinterpret_cast<const std::uint8_t*>(event)[1] <= 1))
        cached.reset();
    // Always false, so Qt and other filters still receive every event.
    return false;
}

} // namespace platform::x11
