// SPDX-License-Identifier: Apache-2.0
#include "KeyBindingNotation.h"

#include "platform/KeyboardLayout.h"

#include <QStringList>
#include <array>
#include <utility>

namespace platform::KeyBindingNotation {

namespace {

using Words = std::array<std::pair<Qt::KeyboardModifier, const char*>, 4>;

// Each notation's words for the modifiers, in the order it writes them.
constexpr Words portalWords{{{Qt::ControlModifier, "CTRL"},
                             {Qt::AltModifier, "ALT"},
                             {Qt::ShiftModifier, "SHIFT"},
                             {Qt::MetaModifier, "LOGO"}}};
// GNOME's words go together with an empty separator: "<Control><Alt>9".
constexpr Words gnomeWords{{{Qt::ControlModifier, "<Control>"},
                            {Qt::AltModifier, "<Alt>"},
                            {Qt::ShiftModifier, "<Shift>"},
                            {Qt::MetaModifier, "<Super>"}}};
// Sway's order puts Mod4 first, unlike the other two tables.
constexpr Words swayWords{{{Qt::MetaModifier, "Mod4"},
                           {Qt::ControlModifier, "Ctrl"},
                           {Qt::AltModifier, "Alt"},
                           {Qt::ShiftModifier, "Shift"}}};

// The key defaults to its unshifted symbol name. Without one, the whole result is empty, modifiers
// and all. Modifier words follow the table's order, not the flags', and the key comes last:
// Control|Shift on position 25 with the portal words gives "CTRL+SHIFT+9".
QString written(const Words& words, const QString& separator, std::uint32_t keyCode,
                Qt::KeyboardModifiers modifiers, QString key = {}) {
    if (key.isEmpty())
        key = keySymbolName(keyCode);
    if (key.isEmpty())
        return {};
    QStringList parts;
    for (const auto& [modifier, word] : words) {
        if (modifiers & modifier)
            parts << QLatin1String(word);
    }
    parts << key;
    return parts.join(separator);
}

} // namespace

QString portalTrigger(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) {
    return written(portalWords, QStringLiteral("+"), keyCode, modifiers);
}

QString plasmaTrigger(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ShiftModifier) {
        const QString shifted = shiftedSymbolName(keyCode);
        // compare is nonzero only when the names differ ignoring case. So "a"/"A" keeps SHIFT,
        // while "9"/"parenleft" drops it and writes the symbol instead. An empty shifted name also
        // keeps SHIFT.
        if (!shifted.isEmpty() && shifted.compare(keySymbolName(keyCode), Qt::CaseInsensitive))
            return written(portalWords, QStringLiteral("+"), keyCode,
                           modifiers & ~Qt::ShiftModifier, shifted);
    }
    // Otherwise the plain portal form, SHIFT included when it is set.
    return portalTrigger(keyCode, modifiers);
}

QString gnomeAccelerator(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) {
    return written(gnomeWords, QString(), keyCode, modifiers);
}

QString swayCombination(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) {
    return written(swayWords, QStringLiteral("+"), keyCode, modifiers);
}

} // namespace platform::KeyBindingNotation
