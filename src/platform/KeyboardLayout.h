// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace platform {

// Names keys the way the user's keyboard layout labels them.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // What the key with this evdev code types without modifiers (the digit, for keypad
    // keys), in the first layout group that types ASCII letters, so that a Cyrillic or
    // Greek layout still names keys in Latin. Empty when it types nothing printable.
    virtual QString keyText(std::uint32_t evdev) const = 0;
    // The XKB name of the key's first symbol in that same group ("9", "a", "F1",
    // "Return", "minus"), the name desktops write key bindings with. Empty when the key
    // has no symbol.
    virtual QString keySymbolName(std::uint32_t evdev) const = 0;
    // The XKB name of what the key gives with Shift in that same group ("parenleft" for
    // 9 on a US layout, "A" for a). Empty when Shift gives it nothing of its own.
    virtual QString shiftedSymbolName(std::uint32_t evdev) const = 0;
};

// The layout keys are named by: the one the desktop backend (or a test) installed, or
// else the system's default XKB keymap (XKB_DEFAULT_LAYOUT and friends, or US), so
// that keys have names even without a window system. Null only when not even that
// keymap compiles. Main thread only.
const KeyboardLayout* keyboardLayout();
void setKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout);

// The XKB symbol name of the key at a key position (KeyPositions.h) in the layout keys
// are named by; empty when there is none.
QString keySymbolName(std::uint32_t position);
QString shiftedSymbolName(std::uint32_t position);

} // namespace platform
