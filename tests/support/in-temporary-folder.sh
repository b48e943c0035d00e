#!/bin/sh
# Runs COMMAND [ARGS...] in a fresh folder of TMPDIR, removed afterwards, and exits with the
# command's status: for the tests that CTest starts directly and whose program writes into its
# working folder (a data file, a renamed copy of a program), so none writes into the build tree.
set -u
folder=$(mktemp -d) || exit 1
cd "${folder}" || exit 1
"$@"
status=$?
cd / && rm -rf "${folder}"
exit "${status}"
