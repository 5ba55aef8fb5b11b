// SPDX-License-Identifier: Apache-2.0
#include "WaylandSeat.h"

#include "common/Log.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::wayland {

namespace {

// wl_fixed_t holds 24.8 fixed-point values. Both coordinates become surface-local doubles.
QPointF point(wl_fixed_t x, wl_fixed_t y) {
    return QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

WaylandSeat* seatOf(void* data) {
    return static_cast<WaylandSeat*>(data);
}

// Only the capabilities matter; the seat's name event is ignored.
const wl_seat_listener seatListener = {
    [](void* data, wl_seat*, uint32_t capabilities) { seatOf(data)->capabilities(capabilities); },
    [](void*, wl_seat*, const char*) {},
};

// Enter, leave, motion and button events are forwarded; axis and frame events are dropped.
const wl_pointer_listener pointerListener = {
    [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        seatOf(data)->pointerEntered(serial, surface, point(x, y));
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface* surface) {
        seatOf(data)->pointerLeft(surface);
    },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        seatOf(data)->pointerMoved(point(x, y));
    },
    [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
        seatOf(data)->pointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const wl_keyboard_listener keyboardListener = {
    [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        // The descriptor is closed in every case. A keymap in any other format is ignored, and the
        // previous keymap stays in use.
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
            seatOf(data)->keymap(fd, size);
        close(fd);
    },
    [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
    [](void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
        seatOf(data)->key(serial, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    },
    [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
       uint32_t group) { seatOf(data)->modifierState(depressed, latched, locked, group); },
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

// Side and other extra buttons give nullopt, and pointerButton() drops them.
std::optional<Qt::MouseButton> qtButton(std::uint32_t button) {
    switch (button) {
    case BTN_LEFT:
        return Qt::LeftButton;
    case BTN_RIGHT:
        return Qt::RightButton;
    case BTN_MIDDLE:
        return Qt::MiddleButton;
    default:
        return std::nullopt;
    }
}

} // namespace

// The context exists from the start. The keymap and its state stay null until the first keymap
// event, and modifierState() does nothing until then.
WaylandSeat::WaylandSeat(wl_seat* seat)
    : seat(seat), context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    wl_seat_add_listener(seat, &seatListener, this);
}

WaylandSeat::~WaylandSeat() {
    if (pointer)
        wl_pointer_release(pointer);
    if (keyboard)
        wl_keyboard_release(keyboard);
    wl_seat_release(seat);
    xkb_state_unref(state);
    xkb_keymap_unref(keys);
    xkb_context_unref(context);
}

// A surface has one Client at a time; following the surface again replaces the earlier one.
void WaylandSeat::follow(wl_surface* surface, Client* client) {
    clients[surface] = client;
}

// Forgetting the surface under the pointer also drops its pressed buttons, so none appears still
// held when the pointer next enters.
void WaylandSeat::forget(wl_surface* surface) {
    clients.erase(surface);
    if (pointerFocus == surface) {
        pointerFocus = nullptr;
        buttons = {};
    }
}

WaylandSeat::Client* WaylandSeat::clientOf(wl_surface* surface) const {
    const auto found = clients.find(surface);
    return found == clients.end() ? nullptr : found->second;
}

// Capabilities can change at any time. The pointer and keyboard objects are made when their
// capability appears and released when it goes.
void WaylandSeat::capabilities(std::uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer, &pointerListener, this);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && pointer) {
        wl_pointer_release(pointer);
        pointer = nullptr;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &keyboardListener, this);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard) {
        wl_keyboard_release(keyboard);
        keyboard = nullptr;
    }
}

void WaylandSeat::pointerEntered(std::uint32_t serial, wl_surface* surface, QPointF at) {
    pointerFocus = surface;
    pointerAt = at;
    // Over these surfaces the pointer is what they draw themselves.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    // The enter also counts as a move, so the client knows where the pointer is before any button
    // arrives.
    if (Client* client = clientOf(surface)) {
        noteSeen(client, at);
        client->pointerMoved(at, buttons);
    }
}

void WaylandSeat::pointerLeft(wl_surface* surface) {
    if (surface == pointerFocus)
        pointerFocus = nullptr;
    // Buttons are cleared on every leave, since the compositor sends no release events once the
    // pointer is elsewhere.
    buttons = {};
}

void WaylandSeat::pointerMoved(QPointF at) {
    // The position is stored even for surfaces no client follows, so a later button event uses it.
    pointerAt = at;
    if (Client* client = clientOf(pointerFocus)) {
        noteSeen(client, at);
        client->pointerMoved(at, buttons);
    }
}

void WaylandSeat::pointerButton(std::uint32_t eventSerial, std::uint32_t button, bool pressed) {
    // The serial is recorded before the button is checked, so even a press of an unmapped button
    // updates it.
    serial = eventSerial;
    const std::optional<Qt::MouseButton> which = qtButton(button);
    if (!which)
        return;
    buttons.setFlag(*which, pressed);
    if (Client* client = clientOf(pointerFocus))
        client->pointerButton(pointerAt, *which, pressed, buttons);
}

void WaylandSeat::noteSeen(Client* client, QPointF at) {
    // Turns a surface-local point into the global point under the pointer. With origin (1920, 0)
    // and a point of (10.6, 5.2), toPoint() rounds to (11, 5), giving (1931, 5).
    lastSeen = client->origin() + at.toPoint();
}

void WaylandSeat::keymap(int fd, std::uint32_t size) {
    // The keymap text is mapped read-only and private, and it is unmapped right after compiling.
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED)
        return;
    xkb_keymap* fresh =
        xkb_keymap_new_from_string(context, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // If compiling fails, the old keymap and state stay as they were.
    if (!fresh) {
        qCWarning(Log::capture, "the compositor's keymap could not be read");
        return;
    }
    xkb_state_unref(state);
    xkb_keymap_unref(keys);
    keys = fresh;
    // The new state starts with no modifiers active until the next modifiers event arrives.
    state = xkb_state_new(keys);
}

void WaylandSeat::modifierState(std::uint32_t depressed, std::uint32_t latched,
                                std::uint32_t locked, std::uint32_t group) {
    if (!state)
        return;
    // The group goes in as the locked layout, with no depressed or latched layout. Effective
    // modifiers merge the depressed, latched and locked ones, so a locked modifier counts as held.
    xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
    const auto active = [this](const char* name) {
        return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    held = {};
    held.setFlag(Qt::ShiftModifier, active(XKB_MOD_NAME_SHIFT));
    held.setFlag(Qt::ControlModifier, active(XKB_MOD_NAME_CTRL));
    held.setFlag(Qt::AltModifier, active(XKB_MOD_NAME_ALT));
    held.setFlag(Qt::MetaModifier, active(XKB_MOD_NAME_LOGO));
}

void WaylandSeat::key(std::uint32_t eventSerial, std::uint32_t key, bool pressed) {
    serial = eventSerial;
    // Adding 8 turns the evdev code into the XKB keycode: evdev 1 (Escape) becomes 9. Releases
    // only update the serial, and the modifiers passed are those of the last modifiers event.
    if (pressed && keyHandler)
        keyHandler(key + 8, held);
}

} // namespace platform::wayland
