#!/usr/bin/env bash
# The real program on a real X server, as the desktop and a screen reader meet it: its window's
# class is the desktop entry's StartupWMClass (task bars group the window under its launcher by
# it), and through AT-SPI the main window is a frame named after its caption, the output box
# reads the listing of a run through its text interface, and the error box's icon is named. Runs in a D-Bus session of its own with the accessibility bus.
# Usage: desktop-xvfb.sh PROGRAM DESKTOP-ENTRY  (TF_XVFB_STATE: the shared Xvfb, tests/support/xvfb.sh)
set -euo pipefail
. "$(dirname "$0")/../support/xvfb.sh"
xvfb_use "${TF_XVFB_STATE:?no state folder of the shared Xvfb}"
program=$1 entry=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${TF_IN_SESSION:-}" ]; then
  exec env TF_IN_SESSION=1 dbus-run-session -- "$0" "$@" 2>&1
fi
work=$(mktemp -d)
cd "$work"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/out.log" 2>&1 &
pid=$!
cleanup() {
  kill "$pid" "$bus" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "desktop: $*" >&2
  cat "$work/out.log" >&2
  exit 1
}

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Типизированные файлы$' | head -n1) ||
  fail "the window did not appear"
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] && [ "$wm_class" = "$startup_class" ] ||
  fail "the window's class is '${wm_class}', the desktop entry's StartupWMClass '${startup_class}'"
echo "desktop: the window's class ${wm_class} is the desktop entry's StartupWMClass"

/usr/bin/python3 "$here/accessible.py" frame || fail "no frame for the main window"
# The worked example typed into Memo1 (at 8,48, 105 x 137 in the client area, with the focus at
# start) and Button1 (at 72,192, 97 x 33) pressed: Memo2 reads the listing.
xdotool windowfocus --sync "$window"
xdotool type --delay 20 $'9\n2\n4\n1\n7'
xdotool mousemove --window "$window" 120 208 click 1
/usr/bin/python3 "$here/accessible.py" memo2-text '9\n6\n6\n1\n7\n' ||
  fail "Memo2's text is not the listing to a screen reader"
# An empty Memo1: the press fails with "Read beyond end of file." in the error box.
xdotool mousemove --window "$window" 60 110 click 1
xdotool key ctrl+a BackSpace
xdotool mousemove --window "$window" 120 208 click 1
/usr/bin/python3 "$here/accessible.py" error-icon || fail "no named icon in the error box"
