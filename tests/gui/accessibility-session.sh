#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own with the accessibility bus up, so that Qt turns
# its accessibility on (AT-SPI) and sends the events a screen reader is told.
# Usage: accessibility-session.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [ -z "${TF_IN_SESSION:-}" ]; then
  exec env TF_IN_SESSION=1 dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill "${bus}" 2>/dev/null || true' EXIT
status=0
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || status=$?
exit "${status}"
