// SPDX-License-Identifier: Apache-2.0
// Key names as the test scripts write them ("ctrl", "esc", "a", "Return") looked up in
// an XKB keymap; shared by the project's input tools.
#pragma once

#include <xkbcommon/xkbcommon.h>

// The XKB keycode of the key that gives this symbol without any modifier, or 0.
xkb_keycode_t keyNameToKeycode(struct xkb_keymap* keymap, const char* name);
