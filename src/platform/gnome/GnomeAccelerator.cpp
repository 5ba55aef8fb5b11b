// SPDX-License-Identifier: Apache-2.0
#include "GnomeAccelerator.h"

#include <array>
#include <utility>

namespace platform::gnome {

namespace {

// GNOME's names for the four modifiers, old and new.
constexpr std::array<std::pair<const char*, Qt::KeyboardModifier>, 9> kNames{{
    {"shift", Qt::ShiftModifier},
    {"control", Qt::ControlModifier},
    {"ctrl", Qt::ControlModifier},
    {"ctl", Qt::ControlModifier},
    {"primary", Qt::ControlModifier},
    {"alt", Qt::AltModifier},
    {"mod1", Qt::AltModifier},
    {"super", Qt::MetaModifier},
    {"mod4", Qt::MetaModifier},
}};

} // namespace

// Leading and trailing space is dropped first; each "<name>" prefix is then taken off in turn. For
// example, "<Primary><Alt>t" gives Control plus Alt with key "t".
std::optional<GnomeAccelerator> GnomeAccelerator::parse(const QString& text) {
    GnomeAccelerator accelerator;
    QStringView rest = QStringView(text).trimmed();
    while (rest.startsWith(QLatin1Char('<'))) {
        // A '<' with no closing '>' makes the whole text invalid.
        const qsizetype end = rest.indexOf(QLatin1Char('>'));
        if (end < 0)
            return std::nullopt;
        // Modifier names are matched without case, and a repeated modifier simply ORs in again.
        const QString name = rest.sliced(1, end - 1).toString().toLower();
        bool known = false;
        for (const auto& [word, modifier] : kNames) {
            if (name == QLatin1String(word)) {
                accelerator.modifiers |= modifier;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
        rest = rest.sliced(end + 1);
    }
    // Modifiers with no key after them, or empty text, give nothing.
    if (rest.isEmpty())
        return std::nullopt;
    accelerator.key = rest.toString();
    return accelerator;
}

bool GnomeAccelerator::sameAs(const GnomeAccelerator& other) const {
    // "<Ctrl>T" and "<Primary>t" are the same: both map to Control, and key names compare without
    // case.
    return modifiers == other.modifiers && key.compare(other.key, Qt::CaseInsensitive) == 0;
}

} // namespace platform::gnome
