#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A compositor session script told to stop (TERM, or an interrupt) while its command still
# runs takes the whole session down at once: every process it started ends and its
# directory goes. A test run that is killed must leave nothing behind.
#   session-ends.sh SCRIPT [SIGNAL...]      (TERM and INT unless given)
set -uo pipefail
# Job control: a script started in the background of a shell without it ignores an
# interrupt, where the one started from a terminal gets it.
set -m
script=$1
shift
signals=(TERM INT)
[[ $# -eq 0 ]] || signals=("$@")
work=$(mktemp -d)
started=''
session_script=''
# After a failure the session's script is told to stop as well: one that never got as far
# as starting its command would otherwise outlive the test.
trap 'kill $session_script $started 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# shellcheck source=../support/wait-for.sh
source "$(dirname "$0")/../support/wait-for.sh"

descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}

# Alive and not a zombie waiting to be reaped.
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

any_alive() {
  local pid
  for pid in "$@"; do
    alive "$pid" && return 0
  done
  return 1
}

for signal in "${signals[@]}"; do
  rm -f "$work/session"
  # The command says where its session lives, then waits far longer than the test.
  "$script" sh -c 'echo "$LETTRIX_SESSION_DIR" >"$0.tmp" && mv "$0.tmp" "$0" && exec sleep 600' \
    "$work/session" &
  session_script=$!
  wait_for 60 "the session's command started" test -s "$work/session"
  session_dir=$(cat "$work/session")
  [[ -d $session_dir ]] || fail "no session directory $session_dir"
  started=$(descendants "$session_script")
  [[ -n $started ]] || fail "the session started no processes"

  kill -s "$signal" "$session_script"
  wait_for 10 "$signal: the script ended" eval '! alive '"$session_script"
  wait "$session_script" 2>/dev/null
  wait_for 10 "$signal: every process of the session ended" eval '! any_alive '"$(echo $started)"
  [[ ! -e $session_dir ]] || fail "$signal: the session directory $session_dir is still there"
  echo "ok: $signal ends $(wc -w <<<"$started") processes and removes the session"
done
