#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb (on the display number it picks itself), and
# with --window-manager an openbox on it, so that what a window manager does to a window
# (maximise, minimise, frames) is real and no other test's windows are in the way.
# Usage: own-display.sh [--window-manager] COMMAND [ARGUMENT...]
set -euo pipefail
manager=0
if [ "${1:-}" = "--window-manager" ]; then
  manager=1
  shift
fi
. "$(dirname "$0")/../support/xvfb.sh"
state=$(mktemp -d)
manager_pid=
cleanup() {
  if [ -n "${manager_pid}" ]; then kill "${manager_pid}" 2>/dev/null || true; fi
  xvfb_stop "${state}"
  rm -rf "${state}"
}
trap cleanup EXIT
xvfb_start "${state}"

if [ "${manager}" -eq 1 ]; then
  # No configuration of the user's: openbox's own defaults (title bar with maximise box).
  HOME="${state}" XDG_CONFIG_HOME="${state}/config" openbox >"${state}/openbox.log" 2>&1 &
  manager_pid=$!
  # Up once it has claimed the screen and announced itself to clients; waited for as long as
  # that takes on a loaded machine, up to a minute, and no longer once it has ended.
  deadline=$((SECONDS + 60))
  until timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "${manager_pid}" 2>/dev/null || [ "${SECONDS}" -ge "${deadline}" ]; then
      echo "openbox did not start:" >&2
      cat "${state}/openbox.log" >&2
      exit 1
    fi
    sleep 0.1
  done
fi

status=0
"$@" || status=$?
exit "${status}"
