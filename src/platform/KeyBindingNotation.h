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

// The trigger for KDE Plasma's shortcuts portal: the portal's, except that Shift with a
// key it turns into another symbol is written as that symbol, "LOGO+parenleft" for
// Shift+Super+9 on a US layout. KWin matches such a press by the symbol Shift made, so
// a trigger kept as SHIFT+LOGO+9 is never pressed. Letters keep their SHIFT.
QString plasmaTrigger(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

// A GNOME accelerator: "<Control><Alt><Shift><Super>9".
QString gnomeAccelerator(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

// A sway binding's combination, with the Super key as Mod4 as sway's own configuration
// has it: "Mod4+Ctrl+Alt+Shift+9".
QString swayCombination(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

} // namespace platform::KeyBindingNotation
