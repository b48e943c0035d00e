#!/usr/bin/env bash
# Starts the one Xvfb server the window tests of a ctest run share (CTest fixture setup).
# Usage: xvfb-start.sh DISPLAY-NUMBER STATE-DIR
set -euo pipefail
display=$1 state=$2
mkdir -p "$state"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$state/xvfb.log" 2>&1 &
echo $! >"$state/xvfb.pid"
for _ in $(seq 100); do
  if xdpyinfo -display ":$display" >/dev/null 2>&1; then exit 0; fi
  sleep 0.1
done
echo "Xvfb :$display did not start:" >&2
cat "$state/xvfb.log" >&2
exit 1
