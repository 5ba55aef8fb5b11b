# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts that drive the real executable on a desktop and read the
# clipboard back: a private work folder ($work, gone at exit along with every job the
# script started), fail() with what the clipboard and Lettrix's log say, and wait_for.
work=$(mktemp -d)
fail() {
  echo "FAIL: $*" >&2
  echo "the clipboard holds: $(timeout 5 wl-paste -n 2>&1)" >&2
  [[ -f $work/lettrix.log ]] && tail -n 30 "$work/lettrix.log" >&2
  exit 1
}
cleanup() { kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# shellcheck source=wait-for.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait-for.sh"

# The window of known text over the whole 1280x800 screen; it prints "ready", and then
# "active" or "inactive" as it gets or loses the keyboard.
start_board() {
  "$build/tests/e2e/lettrix-textboard" \
    --panel 0,0,1280,800,light,24 'Meeting notes, Tuesday|Ship the release on Friday.' >"$work/board" &
  wait_for 20 "the text window" grep -q ready "$work/board"
}

# An input program that says "ready", then "ok" to each line sent it with send().
start_input() {
  coproc input { "$@"; }
  local line
  read -r -t 20 line <&"${input[0]}" && [[ $line == ready ]] || fail "input: $line"
}
send() {
  local line
  echo "$*" >&"${input[1]}"
  read -r -t 10 line <&"${input[0]}" && [[ $line == ok ]] || fail "input: $* -> $line"
}
