#!/usr/bin/env bash
# The window program started from a terminal: --help and --version answer on standard output
# with status 0 and never touch a display; without a reachable display the program says so in
# one line on standard error and ends with status 1 instead of aborting inside Qt.
# Usage: terminal-answers.sh PROGRAM VERSION
set -uo pipefail
program=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# name | environment for env(1) | arguments | status | first line of stdout | stderr pattern
# (stderr must be one line matching the pattern, or empty when the pattern is empty).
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
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qE "$error_pattern" "$work/err" ||
      problem+=" stderr not one line matching '${error_pattern}'"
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
HelpWithADeadDisplay|DISPLAY=:79|--help|0|Usage: typed-files [--help] [--version]|
NoDisplayAtAll|||1||^typed-files: no display to open the window on
DisplayThatDoesNotAnswer|DISPLAY=:79||1||^typed-files: cannot open the window: the display :79 does not answer$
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
