#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the build into a staging prefix, checks what lands where, then starts
# the installed app from its desktop entry with a bare environment (as a desktop
# session would) and checks that the capture shortcut works and that the OCR engine
# starts no threads of its own. Runs under scripts/with-xvfb.
#   installed-app.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/lettrix bin/lettrix-ocr share/applications/com.lx.lettrix.desktop \
         share/icons/hicolor/scalable/apps/com.lx.lettrix.svg \
         share/metainfo/com.lx.lettrix.metainfo.xml \
         share/man/man1/lettrix.1.gz share/man/man1/lettrix-ocr.1.gz \
         share/lettrix/tessdata/Latin.traineddata share/lettrix/tessdata/NOTICE; do
  [[ -e "$prefix/$f" ]] || fail "$f is not installed"
done
entry="$prefix/share/applications/com.lx.lettrix.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Categories=Utility;' "$entry" || fail "Categories"
grep -qx 'Terminal=false' "$entry" || fail "Terminal"
grep -qx 'Icon=com.lx.lettrix' "$entry" || fail "Icon"
grep -qxF "Exec=\"$prefix/bin/lettrix\"" "$entry" || fail "Exec: $(grep ^Exec= "$entry")"
for action in capture settings quit; do
  grep -qxF "Exec=\"$prefix/bin/lettrix\" --$action" "$entry" || fail "no $action action: $(grep ^Exec= "$entry")"
done
"$prefix/bin/lettrix-ocr" --version >/dev/null || fail "installed lettrix-ocr does not run"

# A staged install (DESTDIR) still names the final location.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/lettrix >/dev/null
grep -qxF 'Exec="/opt/lettrix/bin/lettrix"' "$work/stage/opt/lettrix/share/applications/com.lx.lettrix.desktop" \
  || fail "DESTDIR leaked into Exec"

# Start from the desktop entry with nothing but what a session provides.
home="$work/home"
mkdir -p "$home/run" && chmod 700 "$home/run"
# This display has no tray: the first start would open the settings window by itself,
# and the Settings action below would prove nothing.
mkdir -p "$home/.config/Lettrix"
printf '[General]\nLTRX.noTrayNoticeShown=true\n' >"$home/.config/Lettrix/Lettrix.conf"
# Only the recogniser's debug lines are turned on, to see when it has warmed up.
log="$work/log"
env -i DISPLAY="$DISPLAY" HOME="$home" XDG_RUNTIME_DIR="$home/run" PATH=/usr/bin:/bin \
  QT_LOGGING_RULES="lettrix.ocr.debug=true" \
  gio launch "$entry" >/dev/null 2>"$log" || fail "gio could not launch the entry"

for _ in $(seq 1 200); do
  [[ -s $home/run/lettrix.lock ]] && break
  sleep 0.05
done
pid=$(cat "$home/run/lettrix.lock" 2>/dev/null || true)
[[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || fail "lettrix did not start from the entry"
[[ $(readlink "/proc/$pid/exe") == "$prefix/bin/lettrix" ]] || fail "runs $(readlink "/proc/$pid/exe")"

# The engine runs on the recognition thread: once it has warmed up, no thread but the
# main one carries the program's name (an OpenMP runtime's workers would). The line is
# LogContract::WarmUpDone.
for _ in $(seq 1 400); do
  grep -q "warm-up done" "$log" && break
  sleep 0.05
done
grep -q "warm-up done" "$log" || fail "the recogniser did not warm up: $(cat "$log")"
# A thread Qt is starting carries the name until it names itself, for a moment; a
# runtime's workers keep it for good, so the count must come down to one.
for _ in $(seq 1 40); do
  named=$(cat /proc/"$pid"/task/*/comm 2>/dev/null | grep -cx lettrix || true)
  [[ $named -eq 1 ]] && break
  sleep 0.05
done
[[ $named -eq 1 ]] || fail "the OCR engine started threads of its own ($named named lettrix)"

# The default shortcut opens the selection; Escape closes it.
overlays() { xdotool search --onlyvisible --name '^Lettrix selection$' 2>/dev/null | wc -l; }
for _ in $(seq 1 20); do
  xdotool key shift+super+9
  for _ in $(seq 1 60); do
    [[ $(overlays) -ge 1 ]] && break 2
    sleep 0.05
  done
done
[[ $(overlays) -ge 1 ]] || fail "the shortcut did not open the selection"
xdotool key Escape
for _ in $(seq 1 100); do
  [[ $(overlays) -eq 0 ]] && break
  sleep 0.05
done
[[ $(overlays) -eq 0 ]] || fail "Escape did not close the selection"

# The entry's actions, run as a desktop runs them: the action's Exec line in the
# session's bare environment, reaching the instance started above.
action() {
  local exec
  exec=$(sed -n "/^\[Desktop Action $1\]/,/^\[/s/^Exec=//p" "$entry")
  [[ -n $exec ]] || fail "no $1 action"
  eval "env -i DISPLAY=\"\$DISPLAY\" HOME=\"\$home\" XDG_RUNTIME_DIR=\"\$home/run\" PATH=/usr/bin:/bin $exec" \
    || fail "the $1 action failed"
}
action capture
for _ in $(seq 1 100); do
  [[ $(overlays) -ge 1 ]] && break
  sleep 0.05
done
[[ $(overlays) -ge 1 ]] || fail "Capture Text did not open the selection"
xdotool key Escape

# xdotool reads WM_NAME, where the title's dash arrives mangled, so the pattern skips it.
settings() { xdotool search --onlyvisible --name '^Lettrix .* Settings$' 2>/dev/null | wc -l; }
[[ $(settings) -eq 0 ]] || fail "the settings window was open before the Settings action"
action settings
for _ in $(seq 1 100); do
  [[ $(settings) -ge 1 ]] && break
  sleep 0.05
done
[[ $(settings) -ge 1 ]] || fail "Settings did not open the settings window"

# Not our child: once it has exited it may linger as a zombie until its new parent reaps it.
running() { [[ -e /proc/$pid ]] && [[ $(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null) != Z ]]; }
action quit
for _ in $(seq 1 100); do
  running || break
  sleep 0.05
done
! running || fail "Quit did not end Lettrix"
pid=

echo "installed app: ok"
