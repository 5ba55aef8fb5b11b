// SPDX-License-Identifier: Apache-2.0
// Presses keys on a keyboard of its own, with the standard evdev/pc105/us keymap, for
// tests.
//   virtual-keyboard COMBO...
// A combo is key names joined by "+", modifiers first: Escape, shift+super+9, ctrl+c.
// Names are XKB key symbol names; shift, ctrl, alt and super stand for the left ones.
//   virtual-keyboard --hold
// keeps a keyboard in the seat until the program is ended (see virtual-pointer).
#define _GNU_SOURCE
#include "key-names.h"
#include "protocols/virtual-keyboard-unstable-v1.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

static struct wl_seat* seat;
static struct zwp_virtual_keyboard_manager_v1* manager;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {}

static const struct wl_registry_listener registryListener = {global, globalRemove};

static struct wl_display* display;
static struct zwp_virtual_keyboard_v1* keyboard;
static struct xkb_keymap* keymap;
static struct xkb_state* state;

static uint32_t now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The key that gives this symbol without any modifier.
static xkb_keycode_t keycodeOf(const char* name) {
    const xkb_keycode_t code = keyNameToKeycode(keymap, name);
    if (code)
        return code;
    fprintf(stderr, "virtual-keyboard: no key gives %s\n", name);
    exit(2);
}

static void key(xkb_keycode_t code, int pressed) {
    // The protocol speaks evdev codes, eight below XKB's.
    zwp_virtual_keyboard_v1_key(keyboard, now(), code - 8,
                                pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                        : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state, code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(
        keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
    wl_display_roundtrip(display);
    struct timespec pause = {0, 4 * 1000 * 1000};
    nanosleep(&pause, NULL);
}

static void uploadKeymap(void) {
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("virtual-keyboard-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size) {
        perror("virtual-keyboard: keymap");
        exit(2);
    }
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    close(fd);
    free(text);
}

int main(int argc, char** argv) {
    display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual-keyboard: no Wayland display\n");
        return 2;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!manager || !seat) {
        fprintf(stderr, "virtual-keyboard: the compositor offers no virtual keyboards\n");
        return 2;
    }
    keymap = usKeymap();
    if (!keymap) {
        fprintf(stderr, "virtual-keyboard: cannot compile the us keymap\n");
        return 2;
    }
    state = xkb_state_new(keymap);
    keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    uploadKeymap();
    wl_display_roundtrip(display);

    if (argc == 2 && strcmp(argv[1], "--hold") == 0) {
        printf("ready\n");
        fflush(stdout);
        while (wl_display_dispatch(display) >= 0) {
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        xkb_keycode_t codes[8];
        int count = 0;
        char* combo = strdup(argv[i]);
        for (char* part = strtok(combo, "+"); part && count < 8; part = strtok(NULL, "+"))
            codes[count++] = keycodeOf(part);
        free(combo);
        for (int k = 0; k < count; ++k)
            key(codes[k], 1);
        for (int k = count - 1; k >= 0; --k)
            key(codes[k], 0);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    wl_display_disconnect(display);
    return 0;
}
