#!/usr/bin/env bash
# Stops the shared Xvfb server started by xvfb-start.sh (CTest fixture cleanup).
# Usage: xvfb-stop.sh STATE-DIR
set -euo pipefail
state=$1
if [ -f "$state/xvfb.pid" ]; then
  kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
  rm -f "$state/xvfb.pid"
fi
