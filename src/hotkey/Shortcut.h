// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/KeyPositions.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

// A key combination: a key by its position on the keyboard (platform/KeyPositions.h:
// 25 is the key carrying 9 on an ANSI keyboard, whatever the layout) and the
// modifiers held with it. Only Shift, Control, Alt and Meta (the Super key) make up
// shortcuts; every way in keeps just those.
struct Shortcut {
    static constexpr Qt::KeyboardModifiers Modifiers{Qt::ShiftModifier | Qt::ControlModifier |
                                                     Qt::AltModifier | Qt::MetaModifier};

    std::uint32_t keyCode = platform::KeyPositions::Nine;
    Qt::KeyboardModifiers modifiers{Qt::ShiftModifier | Qt::MetaModifier};

    static Shortcut defaultShortcut() { return {}; }
    friend bool operator==(const Shortcut&, const Shortcut&) = default;

    // The combination in words joined by "+": the modifiers in the order Ctrl, Alt,
    // Shift, Super, then the key's name, e.g. "Shift+Super+9". Settings, the tray menu,
    // warnings and logs all show this one form.
    QString displayString() const;

    // The key's name for display: fixed names for special keys, otherwise the
    // upper-cased character of the current keyboard layout; "?" when there is none.
    static QString characterFor(std::uint32_t keyCode);

    // The stored form: compact JSON with exactly "keyCode" and "modifierFlagsRaw", in
    // that order; the flags hold shift 0x20000, control 0x40000, alt 0x80000 and
    // super 0x100000.
    QByteArray toJson() const;
    // Both members required, non-negative integers in range for their width (the
    // whole unsigned 64-bit range for the flags); other members, and flag bits other
    // than the four, are ignored.
    static std::optional<Shortcut> fromJson(const QByteArray& json);
};

Q_DECLARE_METATYPE(Shortcut)
