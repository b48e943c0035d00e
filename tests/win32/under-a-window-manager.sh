#!/usr/bin/env bash
# Runs a Windows test program under Wine with a real window manager: EMULATOR PROGRAM [ARGS...], on
# a display of its own with openbox (tests/gui/own-display.sh) and a Wine prefix of its own in
# TMPDIR whose windows the window manager manages (the shared prefix of scripts/test-windows has
# no window manager and leaves them unmanaged). The program finds a host folder of its own in
# TF_HOST_FOLDER, where the host commands it starts (xdotool, xprop) leave their answers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != "--on-its-display" ]; then
  exec bash "${here}/../gui/own-display.sh" --window-manager bash "$0" --on-its-display "$@"
fi
emulator=$2  # what runs a Windows program (the cross build's emulator)
shift 2
. "${here}/../support/wine.sh"
loader=$(wine_loader)
wineserver=$(wine_server)

work=$(mktemp -d)
export WINEPREFIX="${work}/prefix" WINEDEBUG=-all HOME="${work}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
export TF_HOST_FOLDER="${work}/host"
cleanup() {
  "${wineserver}" -k >/dev/null 2>&1 || true
  rm -rf "${work}"
}
trap cleanup EXIT
mkdir "${WINEPREFIX}" "${TF_HOST_FOLDER}"

# The server and the first start of the prefix keep background processes; their output goes
# nowhere, so CTest does not wait on them. Bounded, so a stuck prefix fails the test, and says
# which step it was. The prefix starts on the display, where its desktop process stays.
timeout 60 "${wineserver}" -p </dev/null >/dev/null 2>&1 ||
  { echo "the Wine server did not start within 60 s" >&2; exit 1; }
timeout 300 "${loader}" wineboot -i </dev/null >/dev/null 2>&1 ||
  { echo "wineboot did not make the prefix within 300 s" >&2; exit 1; }
status=0
"${emulator}" "$@" || status=$?
exit "${status}"
