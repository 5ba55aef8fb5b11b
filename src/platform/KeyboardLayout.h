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
};

// The layout keys are named by: installed by the desktop backend at start-up (or by a
// test); null until then. Main thread only.
const KeyboardLayout* keyboardLayout();
void setKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout);

} // namespace platform
