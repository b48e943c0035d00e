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
designed="192,125 271x273"

# Bounds of ours, wide enough for a loaded machine: each wait ends as soon as what it waits for
# is there, and at once when the program has ended; a healthy run needs a few seconds at most.
appear_seconds=60 box_seconds=30 end_seconds=10
# Every query of the display is bounded too, so a server that stops answering fails the step.
x() { timeout 10 "$@" 2>/dev/null; }

# Whether the program `pid` (a child of this script) still runs: not ended, nor a zombie.
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [ -n "${state}" ] && [ "${state#Z}" = "${state}" ]
}

# Starts the program with the arguments in its own folder; sets `pid`.
start() {
  local run=$1
  shift
  mkdir -p "$work/$run"
  (cd "$work/$run" && exec env QT_QPA_PLATFORM=xcb "$@" >"$work/$run.log" 2>&1) &
  pid=$!
  pids+=("$pid")
}

# Waits until the program's window stands as designed, found anew at each look: the first one a
# search meets may be one Qt makes and drops while it starts, or not placed yet. Prints the
# window last found and its geometry ("none" for either not found).
standing() {
  local pid=$1 deadline=$((SECONDS + appear_seconds)) window geometry
  while :; do
    window=$(x xdotool search --onlyvisible --pid "$pid" --name '^Типизированные файлы$' |
      head -n1)
    geometry=
    # Only with a window: xwininfo without one waits for a click on the screen, for good.
    if [ -n "$window" ]; then
      geometry=$(x xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$NF}
        /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF}
        END{if (w != "") print x "," y " " w "x" h}')
    fi
    [ "$geometry" = "$designed" ] && break
    { running "$pid" && [ "$SECONDS" -lt "$deadline" ]; } || break
    sleep 0.1
  done
  echo "${window:-none} ${geometry:-none}"
}

# Ends the program, by force if it does not end on SIGTERM within the bound.
stop() {
  local pid=$1 deadline=$((SECONDS + end_seconds))
  kill "$pid" 2>/dev/null
  while running "$pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

fail() {
  echo "FAIL $1: $2" >&2
  sed 's/^/  program: /' "$work/$1.log" >&2
  failures=$((failures + 1))
}

# What is wrong with the window `standing` found, or nothing when it stands as designed.
check_standing() {
  local window=$1 geometry=$2
  if [ "$window" = none ] && running "$pid"; then
    echo "no window named \"Типизированные файлы\" appeared within ${appear_seconds} s"
  elif [ "$window" = none ]; then
    echo "the program ended before it showed a window named \"Типизированные файлы\""
  elif [ "$geometry" != "$designed" ]; then
    echo "the window is at ${geometry}, not ${designed}"
  fi
}

# name | arguments after the program
while IFS='|' read -r name arguments; do
  # shellcheck disable=SC2086  # the arguments are a word list on purpose
  start "$name" "$program" $arguments
  read -r window geometry < <(standing "$pid")
  problem=$(check_standing "$window" "$geometry")
  stop "$pid"
  if [ -n "$problem" ]; then fail "$name" "$problem"; else echo "ok   ${name}"; fi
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
start EmptyTitle "$links/.typed-files"
# The click needs the window that stays, not one Qt drops while it starts.
read -r window geometry < <(standing "$pid")
problem=$(check_standing "$window" "$geometry")
if [ -n "$problem" ]; then
  fail EmptyTitle "$problem"
else
  # Button1 stands at 72,192 with size 97 x 33 in the client area.
  x xdotool mousemove --window "$window" 120 208 click 1
  box=
  deadline=$((SECONDS + box_seconds))
  while running "$pid" && [ "$SECONDS" -lt "$deadline" ]; do
    box=$(x xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" | head -n1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    fail EmptyTitle "no failure box appeared within ${box_seconds} s"
  else
    # xprop writes a text as "NAME = "text"", and an empty one as "NAME = ".
    caption=$(x xprop -id "$box" -notype _NET_WM_NAME WM_NAME | sed -E 's/^[A-Z_]+ = ?//')
    if [ "$caption" = $'\n' ] || [ -n "$(tr -d '\n' <<<"$caption")" ]; then
      fail EmptyTitle "the box's caption is not empty: $(tr '\n' ' ' <<<"$caption")"
    else
      echo "ok   EmptyTitle"
    fi
  fi
fi
stop "$pid"
exit $((failures > 0))
