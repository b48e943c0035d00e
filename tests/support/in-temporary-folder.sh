#!/bin/sh
# Runs COMMAND [ARGS...] in a fresh folder of TMPDIR, removed afterwards, and exits with the
# command's status: for the tests that CTest starts directly and whose program writes into its
# working folder (a data file, a renamed copy of a program), so none writes into the build tree.
# The folder is also the program's runtime folder (XDG_RUNTIME_DIR): made by mktemp, it is the
# user's own with mode 0700, as a desktop program asks of it.
set -u
folder=$(mktemp -d) || exit 1
cd "${folder}" || exit 1
XDG_RUNTIME_DIR=${folder} "$@"
status=$?
cd / && rm -rf "${folder}"
exit "${status}"
