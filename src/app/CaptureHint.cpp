// SPDX-License-Identifier: Apache-2.0
#include "CaptureHint.h"

#include "hotkey/HotkeyManager.h"
#include "hotkey/Shortcut.h"
#include "platform/DesktopShortcut.h"

std::optional<QString> captureHint(const HotkeyManager& hotkeys,
                                   const platform::DesktopShortcut* desktop) {
    using Way = platform::DesktopShortcut::Way;
    // With no desktop shortcut the key is Lettrix's own, so it is named only when its registration
    // reported no error; after a failed registration the menu shows no key.
    if (!desktop) {
        if (hotkeys.registrationError())
            return std::nullopt;
        return hotkeys.shortcut().displayString();
    }
    switch (desktop->way()) {
    case Way::Portal: {
        const QString trigger = desktop->trigger();
        // An empty trigger means the desktop reported none, so no hint is given rather than an
        // empty label.
        return trigger.isEmpty() ? std::nullopt : std::optional(trigger);
    }
    case Way::Keybinding: {
        const auto binding = desktop->keybinding();
        // A binding without a key code cannot be shown as a key, so it yields no hint.
        if (!binding || !binding->keyCode)
            return std::nullopt;
        return Shortcut{*binding->keyCode, binding->modifiers}.displayString();
    }
    case Way::Asking:
    case Way::ConfigLine:
    case Way::Command:
        return std::nullopt;
    }
    // Reached only if way() returns a value outside the listed cases; no hint then.
    return std::nullopt;
}
