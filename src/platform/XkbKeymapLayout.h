// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/KeyboardLayout.h"

#include <QString>
#include <memory>

struct xkb_keymap;

namespace platform {

// Key names from an XKB keymap (xkbcommon). The X11 backend feeds it the server's
// current keymap; tests build keymaps from layout names without a display.
class XkbKeymapLayout final : public KeyboardLayout {
public:
    // Takes over one reference to keymap.
    explicit XkbKeymapLayout(xkb_keymap* keymap);
    ~XkbKeymapLayout() override;

    // A keymap compiled from rule names, e.g. layouts "ru,us"; null when xkbcommon
    // cannot compile it.
    static std::unique_ptr<XkbKeymapLayout>
    fromNames(const QString& layouts, const QString& variants = {}, const QString& options = {});

    // The keymap xkbcommon compiles when given no names: the XKB_DEFAULT_* variables
    // of the environment, or its built-in US default.
    static std::unique_ptr<XkbKeymapLayout> systemDefault();

    QString keyText(std::uint32_t evdev) const override;
    QString keySymbolName(std::uint32_t evdev) const override;
    QString shiftedSymbolName(std::uint32_t evdev) const override;

    // The layout group keys are named from (see KeyboardLayout::keyText).
    unsigned group() const { return namingGroup; }

private:
    // The key's keycode in this keymap, or 0 when the keymap has no such key.
    std::uint32_t keycodeFor(std::uint32_t evdev) const;
    // The XKB name of the key's first symbol at a shift level of the naming group.
    QString symbolName(std::uint32_t evdev, unsigned level) const;

    xkb_keymap* keymap;
    unsigned namingGroup = 0;
};

} // namespace platform
