// SPDX-License-Identifier: Apache-2.0
// A pointer and a keyboard for tests in the headless KDE session (scripts/with-kde),
// through KWin's fake-input protocol. KWin offers that protocol only to programs whose
// desktop entry asks for it (with-kde writes one for this program). It reads commands,
// one per line, and answers "ok" to each once KWin has taken it:
//   to X Y         the pointer to X,Y in logical pixels of the desktop
//   press|release  the left button
//   key COMBO      keys pressed in order and let go in reverse: Escape, shift+super+9
// Key names are XKB key symbol names of the us layout; shift, ctrl, alt and super stand
// for the left ones. The first line it writes is "ready", or why it cannot be.
#include "protocols/fake-input.h"

#include "key-names.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

// pointer_motion_absolute came in version 3, keyboard_key in 4.
enum { kNeededVersion = 4 };

static struct org_kde_kwin_fake_input* input;
static uint32_t inputVersion;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !input) {
        inputVersion = version;
        if (version >= kNeededVersion)
            input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                                     kNeededVersion);
    }
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {}

static const struct wl_registry_listener registryListener = {global, globalRemove};

static struct xkb_keymap* keymap;

// The evdev code of the key that gives this symbol without any modifier, or 0.
static uint32_t evdevCodeOf(const char* name) {
    const xkb_keycode_t code = keyNameToKeycode(keymap, name);
    return code ? code - 8 : 0; // XKB counts eight above evdev
}

// Presses a combo and lets it go; 0 when a name gives no key.
static int pressCombo(char* combo) {
    uint32_t codes[8];
    int count = 0;
    for (char* part = strtok(combo, "+"); part; part = strtok(NULL, "+")) {
        if (count == 8 || !(codes[count] = evdevCodeOf(part)))
            return 0;
        ++count;
    }
    for (int k = 0; k < count; ++k)
        org_kde_kwin_fake_input_keyboard_key(input, codes[k], WL_KEYBOARD_KEY_STATE_PRESSED);
    for (int k = count - 1; k >= 0; --k)
        org_kde_kwin_fake_input_keyboard_key(input, codes[k], WL_KEYBOARD_KEY_STATE_RELEASED);
    return count > 0;
}

// Carries out one command line; 0 when it is not one.
static int run(char* line) {
    char* verb = strtok(line, " \t\n");
    if (!verb)
        return 0;
    if (strcmp(verb, "to") == 0) {
        char* x = strtok(NULL, " \t\n");
        char* y = strtok(NULL, " \t\n");
        if (!x || !y)
            return 0;
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(atof(x)),
                                                        wl_fixed_from_double(atof(y)));
        return 1;
    }
    if (strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0) {
        org_kde_kwin_fake_input_button(input, BTN_LEFT,
                                       verb[0] == 'p' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                      : WL_POINTER_BUTTON_STATE_RELEASED);
        return 1;
    }
    if (strcmp(verb, "key") == 0) {
        char* combo = strtok(NULL, " \t\n");
        return combo && pressCombo(combo);
    }
    return 0;
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        printf("no Wayland display\n");
        return 2;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!input) {
        if (inputVersion)
            printf("KWin offers fake input version %u, and %d is needed\n", inputVersion,
                   kNeededVersion);
        else
            printf("KWin offers this program no fake input (is it in its desktop entry?)\n");
        return 2;
    }
    keymap = usKeymap();
    if (!keymap) {
        printf("cannot compile the us keymap\n");
        return 2;
    }
    // KWin drops every event of a device that has not said who it is.
    org_kde_kwin_fake_input_authenticate(input, "Lettrix tests", "drives the desktop in tests");
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char command[sizeof line];
        memcpy(command, line, sizeof line);
        if (!run(command)) {
            printf("not a command: %s", line);
            fflush(stdout);
            continue;
        }
        // KWin handles each request as it reads it: after the round trip it has.
        if (wl_display_roundtrip(display) < 0) {
            printf("lost the display\n");
            return 2;
        }
        printf("ok\n");
        fflush(stdout);
    }
    xkb_keymap_unref(keymap);
    wl_display_disconnect(display);
    return 0;
}
