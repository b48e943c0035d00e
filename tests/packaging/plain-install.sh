#!/usr/bin/env bash
# The plain install, as a distribution or a user from source runs it: `cmake --install` of this
# build into an empty prefix gives the programs unstripped (their symbol tables kept, for the
# installer's own packaging to strip), their manual pages, the completion, the desktop entry,
# metainfo and icons, and no file that belongs to one distribution's packaging.
# Usage: plain-install.sh BUILD-DIR GUI(ON|OFF)
set -uo pipefail
build=$1
gui=$2
prefix=$(mktemp -d)
trap 'rm -rf "${prefix}"' EXIT
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

cmake --install "${build}" --prefix "${prefix}/usr" >/dev/null || { echo "FAIL cmake --install" >&2; exit 1; }

programs=(typed-files-cli)
expected=(share/man/man1/typed-files-cli.1 share/bash-completion/completions/typed-files-cli
  share/zsh/site-functions/_typed-files-cli share/fish/vendor_completions.d/typed-files-cli.fish)
if [ "${gui}" = ON ]; then
  programs+=(typed-files)
  expected+=(share/man/man1/typed-files.1 share/applications/org.typedfiles.typed_files.desktop
    share/metainfo/org.typedfiles.typed_files.metainfo.xml
    share/icons/hicolor/scalable/apps/org.typedfiles.typed_files.svg)
fi
for program in "${programs[@]}"; do
  file="${prefix}/usr/bin/${program}"
  if [ ! -x "${file}" ]; then
    fail "${program}: not installed as a program"
    continue
  fi
  sections=$(readelf -SW "${file}")
  grep -q ' \.symtab ' <<<"${sections}" || fail "${program}: installed stripped"
  grep -q ' \.gnu_debuglink ' <<<"${sections}" && fail "${program}: points to separate debug information"
  readelf -dW "${file}" | grep -qE 'RUNPATH|RPATH' && fail "${program}: has a RUNPATH"
done
for file in "${expected[@]}"; do
  [ -f "${prefix}/usr/${file}" ] || fail "not installed: ${file}"
done
# Nothing of one distribution's packaging: no Debian changelog or copyright, no detached debug
# files, nothing compressed in advance; every file under bin or share.
while IFS= read -r file; do
  case ${file} in
    */doc/* | */debug/* | *.gz | *Debian*) fail "installed: ${file#"${prefix}"}" ;;
    "${prefix}/usr/bin/"* | "${prefix}/usr/share/"*) ;;
    *) fail "installed outside bin and share: ${file#"${prefix}"}" ;;
  esac
done < <(find "${prefix}" -type f -o -type l)

[ "${failures}" -eq 0 ] && echo "ok   plain install: ${#programs[@]} programs unstripped, ${#expected[@]} files"
exit $((failures > 0))
