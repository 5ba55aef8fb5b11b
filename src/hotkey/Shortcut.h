#pragma once

#include <cstdint>

// A key combination: a key-position code and the modifier bits
// (shift 0x20000, control 0x40000, option 0x80000, command 0x100000).
struct Shortcut {
    std::uint32_t keyCode = 25;
    std::uint64_t modifierFlagsRaw = 0x120000;

    static Shortcut defaultShortcut() { return {}; }
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};
