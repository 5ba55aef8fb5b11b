// SPDX-License-Identifier: Apache-2.0
#include "key-names.h"

#include <stddef.h>
#include <strings.h>

static const char* symbolName(const char* name) {
    static const struct {
        const char* alias;
        const char* symbol;
    } aliases[] = {{"shift", "Shift_L"}, {"ctrl", "Control_L"}, {"control", "Control_L"},
                   {"alt", "Alt_L"},     {"super", "Super_L"},  {"esc", "Escape"}};
    for (size_t i = 0; i < sizeof aliases / sizeof *aliases; ++i) {
        if (strcasecmp(name, aliases[i].alias) == 0)
            return aliases[i].symbol;
    }
    return name;
}

xkb_keycode_t keyNameToKeycode(struct xkb_keymap* keymap, const char* name) {
    xkb_keysym_t wanted = xkb_keysym_from_name(symbolName(name), XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol)
        wanted = xkb_keysym_from_name(symbolName(name), XKB_KEYSYM_CASE_INSENSITIVE);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
         wanted != XKB_KEY_NoSymbol && code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t* syms = NULL;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i) {
            if (syms[i] == wanted)
                return code;
        }
    }
    return 0;
}
