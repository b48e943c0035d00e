#!/usr/bin/env bash
# Runs a Windows test program under Wine as an unprivileged user: EMULATOR PROGRAM [ARGS...].
# Wine keeps the read-only attribute as the file's write permission, which root ignores, so a
# test of refused access must not run as root. Already unprivileged, the program runs through
# the build's emulator as it is; as root it runs as `nobody`, with a copy of the program, a
# home, a Wine prefix and a temporary folder of its own, all in one folder that belongs to it.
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
user=nobody
# In TMPDIR, as every test folder. The user must reach it: a private TMPDIR (mode 0700, as
# mktemp makes one) keeps it out, and Wine then fails without a word, so that is said first.
work=$(mktemp -d)
as_user() {
  runuser -u "${user}" -- env -u TMPDIR HOME="${work}" TMPDIR="${work}/tmp" \
    WINEPREFIX="${work}/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" "$@"
}
cleanup() {
  as_user "${wineserver}" -k >/dev/null 2>&1 || true
  rm -rf "${work}"
}
trap cleanup EXIT

cp "${program}" "${work}/"
mkdir "${work}/prefix" "${work}/tmp"
chown -R "${user}" "${work}"
if ! runuser -u "${user}" -- test -w "${work}/tmp"; then
  echo "run-unprivileged: user ${user} cannot reach ${work}: let it pass through the folders" \
    "above (TMPDIR=${TMPDIR:-/tmp}), for example with mode o+x" >&2
  exit 1
fi
# The server and the first start of the prefix keep background processes; their output goes
# nowhere, so CTest does not wait on them.
as_user "${wineserver}" -p </dev/null >/dev/null 2>&1
as_user "${loader}" wineboot -i </dev/null >/dev/null 2>&1
as_user "${loader}" "${work}/$(basename "${program}")" "$@"
