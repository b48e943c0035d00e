#!/usr/bin/env bash
# The window program on Wayland, natively: on a headless weston of this test's own (its socket
# in a runtime folder of its own), started as a Wayland session starts programs
# (XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY set, no DISPLAY and no QT_QPA_PLATFORM), it opens
# its window through Qt's Wayland plugin (qt6-wayland): the client's protocol log shows a
# top-level window with the form's caption and the desktop entry's id, and a buffer attached to
# a surface, that is, a window drawn.
# Usage: wayland-weston.sh PROGRAM APP_ID
set -uo pipefail
program=$1 app_id=$2
work=$(mktemp -d)
runtime=$work/runtime
mkdir -m 700 "$runtime"
socket=typed-files-test
weston_pid= program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL $1" >&2
  for log in weston.log program.log; do
    [ -s "$work/$log" ] && { echo "--- $log (last lines)" >&2; tail -n 20 "$work/$log" >&2; }
  done
  exit 1
}

# No configuration of the user's; the desktop shell, as a desktop has one.
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --no-config \
  --socket="$socket" --idle-time=0 </dev/null >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended before it made its socket"
  sleep 0.1
done
[ -S "$runtime/$socket" ] || fail "weston made no socket in 10 s"

(cd "$work" && exec env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client \
  "$program" </dev/null >/dev/null 2>"$work/program.log") &
program_pid=$!

drawn() {
  grep -qF "set_title(\"Типизированные файлы\")" "$work/program.log" &&
    grep -qF "set_app_id(\"$app_id\")" "$work/program.log" &&
    grep -qE 'wl_surface@[0-9]+\.attach\(wl_buffer@[0-9]+' "$work/program.log"
}
for _ in $(seq 300); do
  drawn && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window was drawn"
  sleep 0.1
done
drawn || fail "no window with the caption, the app id and a buffer in 30 s"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after drawing its window"
[ ! -e "$work/File.dat" ] || fail "File.dat was written without a click"
echo "ok   WindowOnWayland"
