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
