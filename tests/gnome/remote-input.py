#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# A pointer and a keyboard for tests in the headless GNOME session (scripts/with-gnome),
# through mutter's remote-desktop service: its seat has input devices only while such a
# session is held open by one connection, so this process holds it and reads commands,
# one per line, answering "ok" to each once mutter has taken it:
#   to X Y        the pointer to X,Y in logical pixels of the one monitor
#   press|release the left button
#   key KEYSYM    a key pressed and let go (0xff1b is Escape)
import sys

import dbus

bus = dbus.SessionBus()
desktop = dbus.Interface(
    bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
    "org.gnome.Mutter.RemoteDesktop")
session = dbus.Interface(
    bus.get_object("org.gnome.Mutter.RemoteDesktop", desktop.CreateSession()),
    "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
# mutter adds the seat's keyboard and pointer on their first event.
session.NotifyKeyboardKeysym(0xffe1, True)  # Shift
session.NotifyKeyboardKeysym(0xffe1, False)
session.NotifyPointerMotionRelative(0.0, 0.0)
print("ready", flush=True)

BUTTON_LEFT = 272  # evdev's BTN_LEFT
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "to":
        # Absolute motion needs a screen-cast stream; relative motion into the top-left
        # corner, then out of it, one axis at a time (a diagonal move along an edge loses
        # its other axis), lands exactly.
        session.NotifyPointerMotionRelative(-100000.0, 0.0)
        session.NotifyPointerMotionRelative(0.0, -100000.0)
        session.NotifyPointerMotionRelative(float(words[1]), 0.0)
        session.NotifyPointerMotionRelative(0.0, float(words[2]))
    elif words[0] in ("press", "release"):
        session.NotifyPointerButton(BUTTON_LEFT, words[0] == "press")
    elif words[0] == "key":
        keysym = int(words[1], 0)
        session.NotifyKeyboardKeysym(keysym, True)
        session.NotifyKeyboardKeysym(keysym, False)
    else:
        print("unknown command: " + line.strip(), flush=True)
        continue
    # A round trip, so that mutter has handled the events before the answer.
    bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop").Ping(
        dbus_interface="org.freedesktop.DBus.Peer")
    print("ok", flush=True)
session.Stop()
