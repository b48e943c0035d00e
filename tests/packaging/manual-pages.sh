#!/usr/bin/env bash
# The manual pages as the packages ship them (help2man over --help and --version, with the
# include files of packaging/debian): each has the sections a user looks for, in the order of
# man-pages(7), and man formats it without a warning.
# Usage: manual-pages.sh PAGE.1.gz...
set -uo pipefail
failures=0
expected='NAME SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS ENVIRONMENT FILES EXAMPLES AUTHOR REPORTING_BUGS COPYRIGHT SEE_ALSO'
for page in "$@"; do
  name=$(basename "$page" .1.gz)
  sections=$(zcat "$page" | sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' | tr ' ' _ | tr '\n' ' ')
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
  [ "$failures" -gt 0 ] || echo "ok   ${name}"
done
exit $((failures > 0))
