// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <Qt>
#include <optional>

namespace platform::gnome {

// A key combination as GNOME's settings write it: "<Shift><Super>9", "<Primary><Alt>t".
struct GnomeAccelerator {
    Qt::KeyboardModifiers modifiers; // of Shift, Control, Alt and Meta (the Super key)
    QString key;                     // the XKB symbol name, as written

    // Empty text (a disabled binding) and modifiers other than the four give nothing.
    static std::optional<GnomeAccelerator> parse(const QString& text);

    // The same combination, the key's name compared as XKB compares names, without case.
    bool sameAs(const GnomeAccelerator& other) const;
};

} // namespace platform::gnome
