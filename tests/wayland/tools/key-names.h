// SPDX-License-Identifier: Apache-2.0
// Key names as the test scripts write them ("ctrl", "esc", "a", "Return") looked up in
// an XKB keymap; shared by the project's input tools.
#pragma once

#include <xkbcommon/xkbcommon.h>

// The standard evdev/pc105/us keymap, or NULL when it does not compile.
struct xkb_keymap* usKeymap(void);

// The XKB keycode of the key that gives this symbol without any modifier, or 0.
xkb_keycode_t keyNameToKeycode(struct xkb_keymap* keymap, const char* name);
