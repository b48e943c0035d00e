#!/usr/bin/env bash
# Stops the shared Xvfb server started by xvfb-start.sh (CTest fixture cleanup).
# Usage: xvfb-stop.sh STATE-DIR
set -euo pipefail
[ "$#" -eq 1 ] || { echo "usage: xvfb-stop.sh STATE-DIR" >&2; exit 2; }
. "$(dirname "$0")/../support/xvfb.sh"
xvfb_stop "$1"
