// SPDX-License-Identifier: Apache-2.0
// Moves and clicks a pointer of its own in a wlroots session, for tests.
//   virtual-pointer [--extent W H] ACTION...
// Actions: move X Y | down [left|right] | up [left|right] | click [left|right]
//          | drag X1 Y1 X2 Y2 | wait | hold
// wait says "waiting" and goes on with the next action once a line (or the end) comes on
// standard input: the caller looks at what the actions so far did, a button held by this
// device, whose release sway 1.7 does not take from another device.
// hold keeps the device until the program is ended: a seat without a pointer has none to
// offer its clients, and one that appears only as events begin loses the first events
// to clients still asking for it.
// X and Y are logical pixels of the layout; W H its bounding box (2240 800 unless
// given), which absolute motion is spread over.
#include "protocols/wlr-virtual-pointer-unstable-v1.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {}

static const struct wl_registry_listener registryListener = {global, globalRemove};

static struct wl_display* display;
static struct zwlr_virtual_pointer_v1* pointer;
static uint32_t extentW = 2240, extentH = 800;

static uint32_t now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// Each event is its own frame, and the compositor has handled it before the next, as
// with a real device moved by hand.
static void send(void) {
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    struct timespec pause = {0, 4 * 1000 * 1000};
    nanosleep(&pause, NULL);
}

static void moveTo(double x, double y) {
    if (x < 0 || y < 0 || x > extentW || y > extentH) {
        fprintf(stderr, "virtual-pointer: %g,%g lies outside the layout\n", x, y);
        exit(2);
    }
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), (uint32_t)(x + 0.5),
                                            (uint32_t)(y + 0.5), extentW, extentH);
    send();
}

static void button(uint32_t code, int pressed) {
    zwlr_virtual_pointer_v1_button(pointer, now(), code,
                                   pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                           : WL_POINTER_BUTTON_STATE_RELEASED);
    send();
}

static uint32_t buttonNamed(int argc, char** argv, int* i) {
    if (*i + 1 < argc && strcmp(argv[*i + 1], "right") == 0) {
        ++*i;
        return BTN_RIGHT;
    }
    if (*i + 1 < argc && strcmp(argv[*i + 1], "left") == 0)
        ++*i;
    return BTN_LEFT;
}

static double number(int argc, char** argv, int i) {
    if (i >= argc) {
        fprintf(stderr, "virtual-pointer: %s needs more numbers\n", argv[i - 1]);
        exit(2);
    }
    return atof(argv[i]);
}

int main(int argc, char** argv) {
    display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual-pointer: no Wayland display\n");
        return 2;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "virtual-pointer: the compositor offers no virtual pointers\n");
        return 2;
    }
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);

    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--extent") == 0) {
            extentW = (uint32_t)number(argc, argv, i + 1);
            extentH = (uint32_t)number(argc, argv, i + 2);
            i += 2;
        } else if (strcmp(a, "move") == 0) {
            moveTo(number(argc, argv, i + 1), number(argc, argv, i + 2));
            i += 2;
        } else if (strcmp(a, "down") == 0 || strcmp(a, "up") == 0) {
            button(buttonNamed(argc, argv, &i), a[0] == 'd');
        } else if (strcmp(a, "click") == 0) {
            const uint32_t code = buttonNamed(argc, argv, &i);
            button(code, 1);
            button(code, 0);
        } else if (strcmp(a, "drag") == 0) {
            const double x1 = number(argc, argv, i + 1), y1 = number(argc, argv, i + 2);
            const double x2 = number(argc, argv, i + 3), y2 = number(argc, argv, i + 4);
            i += 4;
            moveTo(x1, y1);
            button(BTN_LEFT, 1);
            const int steps = 10;
            for (int s = 1; s <= steps; ++s)
                moveTo(x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps);
            button(BTN_LEFT, 0);
        } else if (strcmp(a, "wait") == 0) {
            printf("waiting\n");
            fflush(stdout);
            char line[64];
            (void)!fgets(line, sizeof line, stdin);
        } else if (strcmp(a, "hold") == 0) {
            printf("ready\n");
            fflush(stdout);
            while (wl_display_dispatch(display) >= 0) {
            }
            return 0;
        } else {
            fprintf(stderr, "virtual-pointer: unknown action %s\n", a);
            return 2;
        }
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
