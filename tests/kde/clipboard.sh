#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The whole road on KDE Plasma, run inside scripts/with-kde: a window of known text,
# `lettrix --capture`, a drag, and the clipboard read back by another client; typing
# afterwards still goes to the text window; Escape leaves the clipboard as it was; the
# capture shortcut pressed on the keyboard, through KDE's shortcuts portal. KWin
# hands the clipboard only to the client that has the keyboard focus, and the screen is
# read through KDE's Screenshot portal.
#   clipboard.sh BUILD_DIR FAKE_INPUT
set -euo pipefail
build=$1
fake_input=$2
# shellcheck source=../support/clipboard-road.sh
source "$(dirname "$0")/../support/clipboard-road.sh"
# The titles of the windows KWin manages that match a word (KWin's window search).
window_titles() {
  timeout 5 gdbus call --session --dest org.kde.KWin --object-path /WindowsRunner \
    --method org.kde.krunner1.Match "$1" | grep -o "'0_{[^']*}', '[^']*'" | sed "s/.*, '//; s/'$//"
}
shown() { window_titles "$1" | grep -qxF "$1"; }
# The overlays are layers, which KWin's window search leaves out. One that is up holds
# the keyboard, taken from the text window, which gets it back when the overlay goes.
board_focus() { grep -xE 'active|inactive' "$work/board" | tail -n 1; }
overlay_shown() { [[ $(board_focus) == inactive ]]; }
overlay_gone() { [[ $(board_focus) == active ]]; }
clipboard_is() { [[ $(timeout 5 wl-paste -n 2>/dev/null) == "$1" ]]; }

start_board
start_input "$fake_input"
# Typing reaches the text window (it prints what it gets).
typed_into_board() { grep -qxF "key $1" "$work/board"; }

# The first start without a tray opens the settings window, a Lettrix window that
# would hold the focus in the overlay's place: that start is done here.
"$build/lettrix" 2>/dev/null &
first=$!
wait_for 30 "the first start's settings window" shown "Lettrix — Settings"
"$build/lettrix" --quit
wait "$first" || fail "the first start ended with $?"
send to 640 400
send press
send release
send key a
wait_for 5 "typing into the text window" typed_into_board a

# No Lettrix runs now: the command starts it, and it opens the selection.
timeout 5 wl-copy "before"
QT_LOGGING_RULES="lettrix.*=true" "$build/lettrix" --capture 2>"$work/lettrix.log" &
running=$!
wait_for 30 "the overlay" overlay_shown
send to 10 20
send press
send to 200 80
send to 420 120
send release
wait_for 30 "the text on the clipboard" clipboard_is $'Meeting notes, Tuesday\nShip the release on Friday.'
wait_for 10 "the overlay to go" overlay_gone
echo "selection copied"

# While the banner shows, typing goes to the window the text was copied from: a paste
# right after the capture lands there.
send key b
wait_for 5 "typing into the text window after the capture" typed_into_board b
echo "focus kept"

# Escape cancels: the clipboard keeps what it had.
timeout 5 wl-copy "kept"
"$build/lettrix" --capture
wait_for 30 "the overlay" overlay_shown
send to 100 100
send key Escape
wait_for 10 "the overlay to go" overlay_gone
clipboard_is kept || fail "Escape changed the clipboard"
echo "Escape cancelled"

# The capture shortcut, bound through KDE's shortcuts portal when Lettrix started: the
# default Shift+Super+9 pressed on the keyboard opens the selection.
# KDE's portal draws the pointer into the picture it takes: it is kept off the text.
timeout 5 wl-copy "before the shortcut"
send to 640 400
send key shift+super+9
wait_for 30 "the overlay from the shortcut" overlay_shown
send to 10 20
send press
send to 420 120
send release
wait_for 30 "the text on the clipboard after the shortcut" \
  clipboard_is $'Meeting notes, Tuesday\nShip the release on Friday.'
echo "shortcut captured"

"$build/lettrix" --quit
wait "$running" || fail "Lettrix ended with $?"

# The keyboard goes to the text window while the text is read, as a click into it would:
# a shortcut of KWin's own, set up here, activates it at once after the release. KWin
# refuses the text: the clipboard keeps what it had, and Lettrix says so on stderr (with
# every log channel off, as a user runs it) and in its banner, instead of that it copied.
cat >"$work/activate-board.js" <<'SCRIPT'
registerShortcut("lettrix-test-board", "Activate the text window", "Meta+F12", function () {
    workspace.activeClient = workspace.clientList().find(c => c.caption == "lettrix-textboard");
});
SCRIPT
kwin_scripting() {
  timeout 5 gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method "org.kde.kwin.Scripting.$1" "${@:2}" >/dev/null
}
kwin_scripting loadScript "$work/activate-board.js" lettrix-test-board
kwin_scripting start
timeout 5 wl-copy "before the click"
send to 640 400
"$build/lettrix" --capture 2>"$work/stderr" &
wait_for 30 "the overlay" overlay_shown
send to 10 20
send press
send to 420 120
send release
send key super+F12
told() { grep -q "^lettrix: warning: the desktop did not let Lettrix put the text" "$work/stderr"; }
wait_for 30 "Lettrix to say the text was refused" told
clipboard_is "before the click" || fail "the clipboard changed although refused"
echo "refusal told"

"$build/lettrix" --quit
echo "ok"
