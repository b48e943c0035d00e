#!/usr/bin/env bash
# Runs a Windows test program under Wine without the privileges that make the system refuse
# nothing: EMULATOR PROGRAM [ARGS...]. Wine keeps the read-only attribute as the file's write
# permission, which root's capabilities override, so a test of refused access must run without
# them. Already unprivileged, the program runs through the build's emulator as it is; as root it
# runs with every capability dropped (still as root, so the folders of the run stay its own,
# whatever TMPDIR's mode), on a Wine prefix of its own.
set -euo pipefail
emulator=$1
program=$2
shift 2

if [ "$(id -u)" -ne 0 ]; then
  exec "${emulator}" "${program}" "$@"
fi

. "$(dirname "$0")/../support/wine.sh"
loader=$(wine_loader)
wineserver=$(wine_server)
work=$(mktemp -d)
unprivileged() {
  env HOME="${work}" WINEPREFIX="${work}/prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" \
    setpriv --bounding-set=-all --inh-caps=-all --ambient-caps=-all --no-new-privs "$@"
}
cleanup() {
  unprivileged "${wineserver}" -k >/dev/null 2>&1 || true
  rm -rf "${work}"
}
trap cleanup EXIT

mkdir "${work}/prefix"
# The server and the first start of the prefix keep background processes; their output goes
# nowhere, so CTest does not wait on them.
unprivileged "${wineserver}" -p </dev/null >/dev/null 2>&1
unprivileged "${loader}" wineboot -i </dev/null >/dev/null 2>&1
unprivileged "${loader}" "${program}" "$@"
