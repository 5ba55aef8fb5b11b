#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

// A key combination: a key-position code (25 is the key carrying 9 on an ANSI
// keyboard, whatever the layout) and modifier bits. Bits other than the four below
// are kept and compared but mean nothing here.
struct Shortcut {
    static constexpr std::uint64_t Shift = 0x20000;
    static constexpr std::uint64_t Control = 0x40000;
    static constexpr std::uint64_t Option = 0x80000;   // Alt
    static constexpr std::uint64_t Command = 0x100000; // Super
    static constexpr std::uint64_t Modifiers = Shift | Control | Option | Command;
    static constexpr std::uint64_t DeviceIndependent = 0xFFFF0000;

    std::uint32_t keyCode = 25;
    std::uint64_t modifierFlagsRaw = Command | Shift;

    static Shortcut defaultShortcut() { return {}; }
    friend bool operator==(const Shortcut&, const Shortcut&) = default;

    // The modifier symbols (always in the order ⌃⌥⇧⌘) and the key's name, e.g. ⇧⌘9.
    QString displayString() const;

    // The key's name for display: fixed names for special keys, otherwise the
    // upper-cased character of the current keyboard layout; "?" when there is none.
    static QString characterFor(std::uint32_t keyCode);

    // The single character a menu shows for the key (lower case for letters, the
    // private-use characters U+F700... for arrows and function keys); empty when none.
    static QString menuKeyEquivalentFor(std::uint32_t keyCode);

    // Compact JSON with exactly "keyCode" and "modifierFlagsRaw", in that order.
    QByteArray toJson() const;
    // Both members required, non-negative integers in range for their width (the
    // whole unsigned 64-bit range for the flags); other members are ignored.
    static std::optional<Shortcut> fromJson(const QByteArray& json);
};

Q_DECLARE_METATYPE(Shortcut)
