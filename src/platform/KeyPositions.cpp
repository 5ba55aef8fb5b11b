// SPDX-License-Identifier: Apache-2.0
#include "KeyPositions.h"

#include <algorithm>
#include <iterator>

namespace platform::KeyPositions {
namespace {

// Positions 0-127 follow the classic key-position numbering. Keys that only PC
// keyboards have (Print Screen, Scroll Lock, Pause) get codes above that range so
// that they never collide with it. Insert sits where extended keyboards put Help,
// Num Lock where they put the keypad's Clear key, and the menu key on the contextual
// menu position.
constexpr Key table[] = {
    // Letters
    {0x00, 30, false}, // A
    {0x01, 31, false}, // S
    {0x02, 32, false}, // D
    {0x03, 33, false}, // F
    {0x04, 35, false}, // H
    {0x05, 34, false}, // G
    {0x06, 44, false}, // Z
    {0x07, 45, false}, // X
    {0x08, 46, false}, // C
    {0x09, 47, false}, // V
    {0x0B, 48, false}, // B
    {0x0C, 16, false}, // Q
    {0x0D, 17, false}, // W
    {0x0E, 18, false}, // E
    {0x0F, 19, false}, // R
    {0x10, 21, false}, // Y
    {0x11, 20, false}, // T
    {0x1F, 24, false}, // O
    {0x20, 22, false}, // U
    {0x22, 23, false}, // I
    {0x23, 25, false}, // P
    {0x25, 38, false}, // L
    {0x26, 36, false}, // J
    {0x28, 37, false}, // K
    {0x2D, 49, false}, // N
    {0x2E, 50, false}, // M
    // Digits
    {0x12, 2, false},  // 1
    {0x13, 3, false},  // 2
    {0x14, 4, false},  // 3
    {0x15, 5, false},  // 4
    {0x17, 6, false},  // 5
    {0x16, 7, false},  // 6
    {0x1A, 8, false},  // 7
    {0x1C, 9, false},  // 8
    {0x19, 10, false}, // 9
    {0x1D, 11, false}, // 0
    // Punctuation
    {0x1B, 12, false},  // minus
    {0x18, 13, false},  // equal
    {0x21, 26, false},  // left bracket
    {0x1E, 27, false},  // right bracket
    {0x29, 39, false},  // semicolon
    {0x27, 40, false},  // apostrophe
    {0x32, 41, false},  // grave
    {0x2A, 43, false},  // backslash
    {0x2B, 51, false},  // comma
    {0x2F, 52, false},  // period
    {0x2C, 53, false},  // slash
    {0x0A, 86, false},  // ISO key between left Shift and Z
    {0x5D, 124, false}, // JIS yen
    {0x5E, 89, false},  // JIS underscore (ro)
    // Editing and whitespace
    {0x24, 28, false}, // Return
    {0x30, 15, false}, // Tab
    {0x31, 57, false}, // Space
    {0x33, 14, false}, // Backspace
    {0x35, 1, false},  // Escape
    // Modifiers and locks
    {0x37, 125, true}, // left Super
    {0x36, 126, true}, // right Super
    {0x38, 42, true},  // left Shift
    {0x3C, 54, true},  // right Shift
    {0x3A, 56, true},  // left Alt
    {0x3D, 100, true}, // right Alt
    {0x3B, 29, true},  // left Control
    {0x3E, 97, true},  // right Control
    {0x39, 58, true},  // Caps Lock
    {0x47, 69, true},  // Num Lock
    // Function keys
    {0x7A, 59, false},  // F1
    {0x78, 60, false},  // F2
    {0x63, 61, false},  // F3
    {0x76, 62, false},  // F4
    {0x60, 63, false},  // F5
    {0x61, 64, false},  // F6
    {0x62, 65, false},  // F7
    {0x64, 66, false},  // F8
    {0x65, 67, false},  // F9
    {0x6D, 68, false},  // F10
    {0x67, 87, false},  // F11
    {0x6F, 88, false},  // F12
    {0x69, 183, false}, // F13
    {0x6B, 184, false}, // F14
    {0x71, 185, false}, // F15
    {0x6A, 186, false}, // F16
    {0x40, 187, false}, // F17
    {0x4F, 188, false}, // F18
    {0x50, 189, false}, // F19
    {0x5A, 190, false}, // F20
    // Navigation
    {0x72, 110, false}, // Insert
    {0x75, 111, false}, // Delete (forward)
    {0x73, 102, false}, // Home
    {0x77, 107, false}, // End
    {0x74, 104, false}, // Page Up
    {0x79, 109, false}, // Page Down
    {0x7B, 105, false}, // Left
    {0x7C, 106, false}, // Right
    {0x7D, 108, false}, // Down
    {0x7E, 103, false}, // Up
    // Keypad
    {0x52, 82, false},  // 0
    {0x53, 79, false},  // 1
    {0x54, 80, false},  // 2
    {0x55, 81, false},  // 3
    {0x56, 75, false},  // 4
    {0x57, 76, false},  // 5
    {0x58, 77, false},  // 6
    {0x59, 71, false},  // 7
    {0x5B, 72, false},  // 8
    {0x5C, 73, false},  // 9
    {0x41, 83, false},  // decimal
    {0x43, 55, false},  // multiply
    {0x45, 78, false},  // plus
    {0x4E, 74, false},  // minus
    {0x4B, 98, false},  // divide
    {0x51, 117, false}, // equals
    {0x4C, 96, false},  // Enter
    {0x5F, 95, false},  // JIS comma
    // System and media
    {0x6E, 127, false}, // Menu
    {0x80, 99, false},  // Print Screen
    {0x81, 70, false},  // Scroll Lock
    {0x82, 119, false}, // Pause
    {0x4A, 113, false}, // Mute
    {0x49, 114, false}, // Volume Down
    {0x48, 115, false}, // Volume Up
};

const Key* byPosition(std::uint32_t position) {
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [position](const Key& k) { return k.position == position; });
    return it == std::end(table) ? nullptr : &*it;
}

} // namespace

std::span<const Key> all() {
    return table;
}

std::optional<std::uint32_t> evdevFor(std::uint32_t position) {
    if (const Key* key = byPosition(position))
        return key->evdev;
    return std::nullopt;
}

std::optional<std::uint32_t> positionForEvdev(std::uint32_t evdev) {
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [evdev](const Key& k) { return k.evdev == evdev; });
    if (it == std::end(table))
        return std::nullopt;
    return it->position;
}

std::optional<std::uint32_t> xKeycodeFor(std::uint32_t position) {
    if (const auto evdev = evdevFor(position))
        return *evdev + XKeycodeOffset;
    return std::nullopt;
}

std::optional<std::uint32_t> positionForXKeycode(std::uint32_t xKeycode) {
    if (xKeycode < XKeycodeOffset)
        return std::nullopt;
    return positionForEvdev(xKeycode - XKeycodeOffset);
}

bool isModifierKey(std::uint32_t position) {
    const Key* key = byPosition(position);
    return key && key->modifier;
}

} // namespace platform::KeyPositions
