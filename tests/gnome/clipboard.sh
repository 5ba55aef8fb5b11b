#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The whole road on GNOME, run inside scripts/with-gnome: a window of known text,
# `lettrix --capture`, a drag, and the clipboard read back by another client; Escape
# leaves the clipboard as it was. GNOME hands the clipboard only to the client that has
# the keyboard focus, and drops a later write without a word.
#   clipboard.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/clipboard-road.sh
source "$(dirname "$0")/../support/clipboard-road.sh"
windows() {
  timeout 5 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell/Introspect \
    --method org.gnome.Shell.Introspect.GetWindows
}
# One line per window the Shell shows.
window_list() { windows | grep -o "{'app-id'[^}]*}"; }
# The Shell grows a new window from a point at the bottom of the screen over its first
# 150 ms, and a press outside the growing picture goes to the window behind.
overlay_grown() {
  timeout 5 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "global.get_window_actors().some(a =>
      a.meta_window.get_title() === 'Lettrix selection' && !Main.wm._mapping.has(a) &&
      a.scale_x === 1 && a.scale_y === 1 && a.opacity === 255)" | grep -q "(true, 'true')"
}
# Up, focused, grown and over the whole screen: only then does every press reach it.
overlay_shown() {
  window_list | grep "'title': <'Lettrix selection'>" | grep "'has-focus': <true>" |
    grep "'width': <uint32 1280>" | grep -q "'height': <uint32 800>" && overlay_grown
}
overlay_gone() { ! window_list | grep -q "'title': <'Lettrix selection'>"; }
clipboard_is() { [[ $(timeout 5 wl-paste -n 2>/dev/null) == "$1" ]]; }

start_board
start_input "$here/remote-input.py"

# The first start without a tray opens the settings window, a Lettrix window that
# would hold the focus in the overlay's place: that start is done here.
settings_shown() {
  window_list | grep -q "'title': <'Lettrix — Settings'>"
}
"$build/lettrix" 2>/dev/null &
first=$!
wait_for 30 "the first start's settings window" settings_shown
"$build/lettrix" --quit
wait "$first" || fail "the first start ended with $?"

# The banners Lettrix asks the Shell to show, as the desktop's notifications.
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >>"$work/notices" 2>&1 &
wait_for 10 "the notification monitor" grep -q NameAcquired "$work/notices"
banner_said() { grep -qF "string \"$1\"" "$work/notices"; }

# No Lettrix runs now: the command starts it, and it opens the selection. The seat
# gets its keyboard from the remote session a moment after it starts, and wl-copy
# needs one.
wait_for 10 "a keyboard for wl-copy" timeout 5 wl-copy "before"
QT_LOGGING_RULES="lettrix.*=true" "$build/lettrix" --capture 2>"$work/lettrix.log" &
wait_for 30 "the overlay" overlay_shown
send to 10 45
send press
send to 200 100
send to 420 145
send release
# The overlay holds the focus until the text is on the clipboard. wl-paste is not asked
# before it goes: without a data-control protocol it maps a surface of its own to get
# the focus, which would take it from the overlay and make mutter drop the write.
wait_for 30 "the overlay to go" overlay_gone
clipboard_is $'Meeting notes, Tuesday\nShip the release on Friday.' || fail "the text on the clipboard"
wait_for 10 "the banner" banner_said "Copied to clipboard"
echo "selection copied"

# The banner is no window of Lettrix's: one would take the focus from the window the user
# copied from, and the paste that follows would go nowhere. Watched for as long as a
# banner shows.
no_banner_window() { ! window_list | grep -q "'title': <'Lettrix'>"; }
until_banner_gone=$((SECONDS + 3))
while ((SECONDS < until_banner_gone)); do
  no_banner_window || fail "a window of Lettrix's shows the banner: $(window_list)"
  sleep 0.1
done
board_focused() {
  window_list | grep "'title': <'lettrix-textboard'>" | grep -q "'has-focus': <true>"
}
wait_for 5 "the focus with the text window" board_focused
echo "focus kept"

# The keyboard goes to the text window before the text reaches the clipboard, as a click
# into it during the reading would: the Shell activates it during the drag, which the
# overlay keeps to its end. mutter refuses the text: the clipboard keeps what it had, and
# the banner must not say copied.
activate_board() {
  timeout 5 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "global.display.list_all_windows()
      .find(w => w.get_title() === 'lettrix-textboard').activate(global.get_current_time());"
}
timeout 5 wl-copy "before the click"
: >"$work/notices"
"$build/lettrix" --capture
wait_for 30 "the overlay" overlay_shown
send to 10 45
send press
send to 420 145
activate_board >/dev/null
board_focused || fail "the text window did not get the keyboard: $(window_list)"
send release
wait_for 30 "the overlay to go" overlay_gone
wait_for 10 "the banner" banner_said "Recognition failed"
! banner_said "Copied to clipboard" || fail "the banner said copied: $(cat "$work/notices")"
clipboard_is "before the click" || fail "the clipboard changed although refused"
echo "refusal told"

# Escape cancels: the clipboard keeps what it had.
timeout 5 wl-copy "kept"
"$build/lettrix" --capture
wait_for 30 "the overlay" overlay_shown
send to 100 100
send key 0xff1b
wait_for 10 "the overlay to go" overlay_gone
clipboard_is kept || fail "Escape changed the clipboard"
echo "Escape cancelled"

"$build/lettrix" --quit
echo "ok"
