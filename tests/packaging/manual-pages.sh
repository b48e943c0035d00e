#!/usr/bin/env bash
# The manual pages as the install ships them (help2man over --help and --version, with the
# include files of packaging/unix): each has the sections a user looks for, in the order of
# man-pages(7), REPORTING BUGS with the bug address exactly when the build was given one, and
# man formats it without a warning.
# Usage: manual-pages.sh BUG-ADDRESS PAGE.1...   (BUG-ADDRESS empty: the build has none)
set -uo pipefail
failures=0
bug_address=$1
shift
if [ -n "$bug_address" ]; then
  expected='NAME SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS ENVIRONMENT FILES EXAMPLES AUTHOR REPORTING_BUGS COPYRIGHT SEE_ALSO'
else
  expected='NAME SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS ENVIRONMENT FILES EXAMPLES AUTHOR COPYRIGHT SEE_ALSO'
fi
for page in "$@"; do
  name=$(basename "$page" .1)
  sections=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page" | tr ' ' _ | tr '\n' ' ')
  if [ "${sections% }" != "$expected" ]; then
    echo "FAIL ${name}: sections ${sections}" >&2
    echo "     expected ${expected}" >&2
    failures=$((failures + 1))
  fi
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL ${name}: man warns:" >&2
    echo "$warnings" >&2
    failures=$((failures + 1))
  fi
  # The data file is said to be created or emptied on every run or press.
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
  if ! grep -q 'created, or emptied, on every' <<<"$shown"; then
    echo "FAIL ${name}: does not say that File.dat is created or emptied every time" >&2
    failures=$((failures + 1))
  fi
  if [ -n "$bug_address" ] && ! grep -qF "Report bugs to: $bug_address" <<<"$shown"; then
    echo "FAIL ${name}: does not report bugs to ${bug_address}" >&2
    failures=$((failures + 1))
  fi
  [ "$failures" -gt 0 ] || echo "ok   ${name}"
done
exit $((failures > 0))
