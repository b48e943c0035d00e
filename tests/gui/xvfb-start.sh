#!/usr/bin/env bash
# Starts the one Xvfb server the window tests of a ctest run share (CTest fixture setup); the
# tests that use it find it through the state folder (tests/support/xvfb.sh).
# Usage: xvfb-start.sh STATE-DIR
set -euo pipefail
[ "$#" -eq 1 ] || { echo "usage: xvfb-start.sh STATE-DIR" >&2; exit 2; }
. "$(dirname "$0")/../support/xvfb.sh"
xvfb_start "$1"
