#!/usr/bin/env bash
# The window program started from a terminal: --help and --version answer on standard output
# with status 0 and never touch a display; when Qt's platform cannot start (no display, a
# display that does not answer, a platform asked for that Qt does not have, Wayland without a
# compositor) the program says what failed, with Qt's own reasons and what to do, and ends with
# status 1 instead of aborting inside Qt. The display that does not answer is a socket path in
# this test's own folder, so no display of anyone else's can be reached by it.
# Usage: terminal-answers.sh PROGRAM VERSION
set -uo pipefail
program=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
failures=0

# name | environment for env(1) | arguments | status | first line of stdout | stderr patterns
# (stderr must be one line per pattern, each matching its own, the patterns parted by " && ";
# empty when there is no pattern).
while IFS='|' read -r name environment arguments status first_line error_pattern; do
  # shellcheck disable=SC2086  # the environment and arguments are word lists on purpose
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment \
    timeout 30 "$program" $arguments >"$work/out" 2>"$work/err")
  got=$?
  problem=
  [ "$got" -eq "$status" ] || problem="status ${got}, expected ${status}"
  [ "$(head -n1 "$work/out")" = "$first_line" ] || problem+=" first line '$(head -n1 "$work/out")'"
  if [ -z "$error_pattern" ]; then
    [ ! -s "$work/err" ] || problem+=" unexpected stderr"
  else
    patterns=()
    rest=$error_pattern
    while [[ $rest == *" && "* ]]; do
      patterns+=("${rest%% && *}")
      rest=${rest#* && }
    done
    patterns+=("$rest")
    mapfile -t lines <"$work/err"
    if [ "${#lines[@]}" -ne "${#patterns[@]}" ]; then
      problem+=" stderr has ${#lines[@]} lines, expected ${#patterns[@]}"
    else
      for i in "${!patterns[@]}"; do
        grep -qE -- "${patterns[$i]}" <<<"${lines[$i]}" ||
          problem+=" stderr line $((i + 1)) does not match '${patterns[$i]}'"
      done
    fi
  fi
  [ ! -e "$work/File.dat" ] || problem+=" File.dat was written"
  if [ -n "$problem" ]; then
    echo "FAIL ${name}:${problem}" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    failures=$((failures + 1))
  else
    echo "ok   ${name}"
  fi
done <<ROWS
HelpWithoutDisplay||--help|0|Usage: typed-files [--help] [--version]|
VersionWithoutDisplay||--version|0|typed-files (typed-files) ${version}|
HelpWithADeadDisplay|DISPLAY=${work}/X0|--help|0|Usage: typed-files [--help] [--version]|
NoDisplayAtAll|||1||^typed-files: cannot open the window: Qt's platform plugin "xcb" could not start: no X display to open the window on \(DISPLAY is unset\)$ && ^typed-files: Qt says: could not connect to display$ && ^typed-files: Qt says: Could not load the Qt platform plugin "xcb" && ^typed-files: start it in a desktop session, or use typed-files-cli, which needs no window$
DisplayThatDoesNotAnswer|DISPLAY=${work}/X0||1||^typed-files: cannot open the window: Qt's platform plugin "xcb" could not start: the X display ${work}/X0 does not answer$ && ^typed-files: Qt says: could not connect to display ${work}/X0$ && ^typed-files: Qt says: Could not load the Qt platform plugin "xcb" && ^typed-files: start it in a desktop session, or use typed-files-cli, which needs no window$
PlatformQtDoesNotHave|DISPLAY=${work}/X0 QT_QPA_PLATFORM=nonexistent||1||^typed-files: cannot open the window: Qt has no platform plugin "nonexistent", which QT_QPA_PLATFORM asks for$ && ^typed-files: Qt says: Could not find the Qt platform plugin "nonexistent" && ^typed-files: Qt has the platform plugins .*xcb && ^typed-files: unset QT_QPA_PLATFORM or set it to a platform Qt has, or use typed-files-cli, which needs no window$
WaylandWithoutACompositor|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=no-compositor XDG_RUNTIME_DIR=${work}/runtime||1||^typed-files: cannot open the window: Qt's platform plugin "wayland", which QT_QPA_PLATFORM asks for, could not start: no Wayland compositor answers at "no-compositor"$ && ^typed-files: Qt says: Failed to create wl_display && ^typed-files: Qt says: Could not load the Qt platform plugin "wayland" && ^typed-files: unset QT_QPA_PLATFORM, start it in a desktop session, or use typed-files-cli, which needs no window$
ROWS

# The help fits a terminal of 80 columns (help2man makes the manual page of it); the Cyrillic
# names count as one column a letter.
widest=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | LC_ALL=C.UTF-8 wc -L)
if [ "$widest" -gt 79 ]; then
  echo "FAIL HelpFitsEightyColumns: a line of ${widest} columns" >&2
  failures=$((failures + 1))
else
  echo "ok   HelpFitsEightyColumns"
fi
exit $((failures > 0))
