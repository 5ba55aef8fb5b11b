// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Key-position codes name a physical key by where it sits on the keyboard, in the
// numbering stored shortcuts use everywhere (25 is the key carrying 9 on an ANSI
// keyboard, 40 is K, 53 Escape, 122 F1). Linux names the same keys by evdev code;
// an X keycode is the evdev code plus 8.
namespace KeyPositions {

struct Key {
    std::uint32_t position;
    std::uint32_t evdev;
    bool modifier; // Shift, Control, Alt, Super and the lock keys
};

// Every key of a full-size keyboard (ANSI, ISO and JIS extras included), once each.
std::span<const Key> all();

std::optional<std::uint32_t> evdevFor(std::uint32_t position);
std::optional<std::uint32_t> positionForEvdev(std::uint32_t evdev);

constexpr std::uint32_t XKeycodeOffset = 8;
std::optional<std::uint32_t> xKeycodeFor(std::uint32_t position);
std::optional<std::uint32_t> positionForXKeycode(std::uint32_t xKeycode);

// True for the keys that only modify others (Shift, Control, Alt, Super, Caps Lock,
// Num Lock): pressing one of them alone never makes a shortcut.
bool isModifierKey(std::uint32_t position);

// A few positions the rest of the code names.
inline constexpr std::uint32_t Return = 36;
inline constexpr std::uint32_t Tab = 48;
inline constexpr std::uint32_t Space = 49;
inline constexpr std::uint32_t Delete = 51;
inline constexpr std::uint32_t Escape = 53;
inline constexpr std::uint32_t Nine = 25;
inline constexpr std::uint32_t K = 40;

} // namespace KeyPositions
} // namespace platform
