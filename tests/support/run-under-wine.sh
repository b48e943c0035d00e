#!/usr/bin/env bash
# Runs a Windows program under Wine: the cross build's emulator (CTest starts every Windows
# test through it). Under load, Wine now and then ends a program at once, before the program
# has printed anything; such a start, and only such, is tried once more, and the log says so.
# A program that printed anything and failed has failed.
# Usage: run-under-wine.sh PROGRAM [ARGUMENT...]
set -uo pipefail
. "$(dirname "$0")/wine.sh"
loader=$(wine_loader) || exit 1
seen=$(mktemp -d) || exit 1
trap 'rm -rf "${seen}"' EXIT

run() {
  : >"${seen}/out"
  : >"${seen}/err"
  { "${loader}" "$@" 2> >(tee "${seen}/err" >&2) | tee "${seen}/out"; }
  status=${PIPESTATUS[0]}
}

run "$@"
if [ "${status}" -ne 0 ]; then
  # The standard error copy runs beside the program; let it catch up before looking at it.
  sleep 0.2
  if [ ! -s "${seen}/out" ] && [ ! -s "${seen}/err" ]; then
    echo "run-under-wine: Wine ended $1 at once with status ${status} and no output (a start-up" \
      "failure of Wine); starting it once more" >&2
    run "$@"
  fi
fi
exit "${status}"
