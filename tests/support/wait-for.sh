# SPDX-License-Identifier: Apache-2.0
# Sourced by the test scripts. Waits until a condition holds, or calls the script's own
# fail() after the given seconds:   wait_for SECONDS WHAT COMMAND [ARGS...]
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what: not within $seconds s"
    sleep 0.05
  done
}
