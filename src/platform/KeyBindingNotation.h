// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

// A key combination (a key position, KeyPositions.h, and Shift, Control, Alt and Meta)
// written the way each desktop writes its key bindings, the key by its XKB symbol name
// in the current layout. Empty when the key has no symbol.
namespace platform::KeyBindingNotation {

// The shortcuts portal's trigger: "CTRL+ALT+SHIFT+LOGO+9".
QString portalTrigger(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

// A GNOME accelerator: "<Control><Alt><Shift><Super>9".
QString gnomeAccelerator(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

// A sway binding's combination, with the Super key as Mod4 as sway's own configuration
// has it: "Mod4+Ctrl+Alt+Shift+9".
QString swayCombination(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

} // namespace platform::KeyBindingNotation
