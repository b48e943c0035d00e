#!/usr/bin/env bash
# Runs a Windows test program under Wine as an unprivileged user: WINE PROGRAM [ARGS...].
# Wine keeps the read-only attribute as the file's write permission, which root ignores, so a
# test of refused access must not run as root. Already unprivileged, the program runs as it is;
# as root it runs as `nobody` with a copy of the program and a fresh Wine prefix of its own.
set -euo pipefail
wine=$1
program=$2
shift 2

if [ "$(id -u)" -ne 0 ]; then
  exec "${wine}" "${program}" "$@"
fi

user=nobody
# In TMPDIR, as every test folder; the user reaches it as it reaches the tests' own folders.
work=$(mktemp -d)
as_user() {
  runuser -u "${user}" -- env HOME="${work}" WINEPREFIX="${work}/prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" "$@"
}
wineserver=$(dirname "${wine}")/wineserver
[ -x "${wineserver}" ] || wineserver=wineserver
cleanup() {
  as_user "${wineserver}" -k >/dev/null 2>&1 || true
  rm -rf "${work}"
}
trap cleanup EXIT

cp "${program}" "${work}/"
mkdir "${work}/prefix"
chown -R "${user}" "${work}"
# The server and the first start of the prefix keep background processes; their output goes
# nowhere, so CTest does not wait on them.
as_user "${wineserver}" -p </dev/null >/dev/null 2>&1
as_user "${wine}" wineboot -i </dev/null >/dev/null 2>&1
as_user "${wine}" "${work}/$(basename "${program}")" "$@"
