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

struct xkb_keymap* usKeymap(void) {
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return NULL;
    const struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    struct xkb_keymap* keymap =
        xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context); // the keymap holds its own reference
    return keymap;
}
