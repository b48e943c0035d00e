#!/usr/bin/env bash
# The window program takes no command line: the options Qt would read for itself (a window
# title, a geometry, a platform) change nothing, the window opens as designed on the display
# (no window manager: no frame, so the window is its outer size). And a program file whose name
# starts with "." has the empty title, which the failure box shows as its empty caption.
# Usage: command-line-xvfb.sh PROGRAM LINK-FOLDER  (DISPLAY set by own-display.sh)
set -uo pipefail
program=$1 links=$2
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0

# Starts the program with the arguments in its own folder; prints the pid, then the window.
start() {
  local run=$1
  shift
  mkdir -p "$work/$run"
  (cd "$work/$run" && exec env QT_QPA_PLATFORM=xcb "$@" >"$work/$run.log" 2>&1) &
  local pid=$!
  pids+=("$pid")
  # Asked again until it is there: a search can meet a window that Qt makes and drops while it
  # starts, and then fails as a whole.
  local window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Типизированные файлы$' 2>/dev/null |
      head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$pid $window"
}

# The window found first may be one Qt drops while it starts, or not yet placed: asked again
# (found anew each time) until it stands as designed, for up to ten seconds. Prints the window
# last found and its geometry.
standing() {
  local pid=$1 window=$2 geometry=
  for _ in $(seq 100); do
    geometry=$(xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF}
      /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF}
      END{print x "," y " " w "x" h}')
    [ "$geometry" = "192,125 271x273" ] && break
    sleep 0.1
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Типизированные файлы$' \
      2>/dev/null | head -n1)
  done
  echo "${window:-none} $geometry"
}

fail() {
  echo "FAIL $1: $2" >&2
  sed 's/^/  program: /' "$work/$1.log" >&2
  failures=$((failures + 1))
}

# name | arguments after the program
while IFS='|' read -r name arguments; do
  # shellcheck disable=SC2086  # the arguments are a word list on purpose
  read -r pid window < <(start "$name" "$program" $arguments)
  before=$failures
  if [ -z "$window" ]; then
    fail "$name" "no window named \"Типизированные файлы\" appeared"
  else
    read -r window geometry < <(standing "$pid" "$window")
    [ "$geometry" = "192,125 271x273" ] ||
      fail "$name" "the window is at ${geometry}, not 192,125 271x273"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ "$failures" -ne "$before" ] || echo "ok   ${name}"
done <<ROWS
NoArguments|
WindowTitle|-qwindowtitle HELLO
WindowGeometry|-qwindowgeometry 100x100+0+0
Platform|-platform offscreen
AllAtOnce|-qwindowtitle HELLO -qwindowgeometry 100x100+0+0 -platform offscreen -reverse extra.txt
ROWS

# The title of ".typed-files" is empty: a click on Button1 with Memo1 empty shows the failure
# box, whose caption on the screen is that empty title, not a name of Qt's own.
ln -f "$program" "$links/.typed-files"
read -r pid window < <(start EmptyTitle "$links/.typed-files")
if [ -z "$window" ]; then
  fail EmptyTitle "no window appeared"
else
  # The click needs the window that stays, not one Qt drops while it starts.
  read -r window _ < <(standing "$pid" "$window")
  # Button1 stands at 72,192 with size 97 x 33 in the client area.
  xdotool mousemove --window "$window" 120 208 click 1
  box=
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | head -n1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    fail EmptyTitle "no failure box appeared"
  else
    # xprop writes a text as "NAME = "text"", and an empty one as "NAME = ".
    caption=$(xprop -id "$box" -notype _NET_WM_NAME WM_NAME | sed -E 's/^[A-Z_]+ = ?//')
    if [ "$caption" = $'\n' ] || [ -n "$(tr -d '\n' <<<"$caption")" ]; then
      fail EmptyTitle "the box's caption is not empty: $(tr '\n' ' ' <<<"$caption")"
    else
      echo "ok   EmptyTitle"
    fi
  fi
fi
exit $((failures > 0))
