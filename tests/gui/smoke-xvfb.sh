#!/usr/bin/env bash
# The real program on a real X server (xcb): starts typed-files in an empty folder, types the
# numbers and clicks the button with real input events, checks File.dat, closes the window as a
# window manager would and expects exit code 0.
# Usage: smoke-xvfb.sh PROGRAM CLOSE-HELPER  (TF_XVFB_STATE: the shared Xvfb, tests/support/xvfb.sh)
set -euo pipefail
. "$(dirname "$0")/../support/xvfb.sh"
xvfb_use "${TF_XVFB_STATE:?no state folder of the shared Xvfb}"
program=$1 close_helper=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

QT_QPA_PLATFORM=xcb "$program" >"$work/out.log" 2>&1 &
pid=$!
fail() {
  echo "smoke: $*" >&2
  kill "$pid" 2>/dev/null || true
  cat "$work/out.log" >&2
  exit 1
}

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Типизированные файлы$' | head -n1) ||
  fail "the window did not appear"
xdotool windowfocus --sync "$window"
# Memo1 has the focus at start; Return types the line breaks.
first=1
for number in 3 1 4 1 5 9 2 6; do
  [ "$first" -eq 1 ] || xdotool key --window "$window" Return
  first=0
  xdotool type --delay 20 --window "$window" "$number"
done
# Button1 stands at 72,192 with size 97 x 33 in the client area.
xdotool mousemove --window "$window" 120 208 click 1

expected=$(printf '03000000010000000a0000000a0000000a000000090000000200000006000000')
for _ in $(seq 100); do
  if [ -f File.dat ] && [ "$(od -An -tx1 -v File.dat | tr -d ' \n')" = "$expected" ]; then
    break
  fi
  sleep 0.1
done
[ "$(od -An -tx1 -v File.dat 2>/dev/null | tr -d ' \n')" = "$expected" ] ||
  fail "File.dat holds $(od -An -tx1 -v File.dat 2>/dev/null | tr -d '\n'), not the transformed records"

"$close_helper" "$window" || fail "could not ask the window to close"
status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "the program did not end after its window closed"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status, not 0"
echo "smoke: transform through real input, File.dat checked, exit code 0"
