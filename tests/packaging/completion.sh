#!/usr/bin/env bash
# The companion's shell completion, as each shell finds it where the install puts it: the install
# component "cli" goes into a prefix of this test's own, and then bash (through bash-completion's
# loader, which looks under XDG_DATA_DIRS), zsh (its completion system, with the prefix's
# site-functions on fpath, as /usr/local/share/zsh/site-functions is by default) or fish (which
# looks under XDG_DATA_DIRS for a command found on PATH) is asked what it offers for each
# command line of its table, in a folder that holds a.txt, b.dat, -x.txt and dir/.
# Usage: completion.sh bash|zsh|fish BUILD_DIR
set -uo pipefail
shell=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --component cli --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }
mkdir "$work/folder" "$work/folder/dir" "$work/home"
touch "$work/folder/a.txt" "$work/folder/b.dat" "$work/folder/-x.txt"
# No configuration of the user's reaches the shells.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_DATA_DIRS=$prefix/share PATH=$prefix/bin:$PATH
failures=0

# Prints what the shell offers for the row's command line, sorted, on one line.
offers() {
  case $shell in
    bash)
      # The words as bash splits the line (at "=" too, which is in COMP_WORDBREAKS); the last
      # one is the word being completed.
      IFS=, read -r -a words <<<"$1,"
      (cd "$work/folder" && timeout 30 bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion typed-files-cli || exit 1
        COMP_WORDS=(typed-files-cli "$@")
        COMP_CWORD=$#
        function=$(complete -p typed-files-cli | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
        "$function" typed-files-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' completion "${words[@]}")
      ;;
    zsh)
      (cd "$work/folder" && timeout 30 zsh -f "$here/zsh-completion.zsh" "$prefix/share/zsh/site-functions" \
        "typed-files-cli $1")
      ;;
    fish)
      (cd "$work/folder" && timeout 30 fish -c "complete -C 'typed-files-cli $1'" | cut -f1)
      ;;
  esac | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

check() {
  local name=$1 line=$2 expected=$3 got
  got=$(offers "$line")
  if [ "$got" = "$expected" ]; then
    echo "ok   ${shell} ${name}"
  else
    echo "FAIL ${shell} ${name}: '${line}' offers '${got}', expected '${expected}'" >&2
    failures=$((failures + 1))
  fi
}

files='-x.txt a.txt b.dat dir'
case $shell in
  bash)
    # name | the words after the program's name, parted by "," | what bash offers
    while IFS='|' read -r name line expected; do check "$name" "$line" "$expected"; done <<ROWS
LongOptionByItsStart|--da|--data
EveryOptionAfterADash|-|--data --force --help --list --trace --version --wait
NothingAfterWaitEquals|--wait,=,|
NothingAfterWaitEqualsAndDigits|--wait,=,5|
NothingAfterAnAbbreviatedWait|--wa,=,|
NothingAfterWait|--wait,|
NothingAfterW|-w,|
FilesAfterDataEquals|--data,=,b|b.dat
FilesAfterData|--data,|${files}
FilesAfterAnAbbreviatedData|--da,|${files}
NoOptionsAfterTheEnd|--,-|-x.txt
FilesAfterTheEnd|--,|${files}
TheEndAsTheDataFileEndsNothing|--data,--,--t|--trace
InputFiles|a|a.txt
ROWS
    ;;
  zsh)
    # name | the command line after the program's name | what zsh offers
    while IFS='|' read -r name line expected; do check "$name" "$line" "$expected"; done <<ROWS
LongOptionByItsStart|--wa|--wait
NothingAfterWaitEquals|--wait=|
NothingAfterWait|--wait |
FilesAfterDataEquals|--data=b|b.dat
NoOptionsAfterTheEnd|-- |${files}
InputFiles|b|b.dat
OptionsButNoSecondInputFile|a.txt |--data --force --help --list --trace --version --wait -V -d -f -h -l -t -w
ROWS
    ;;
  fish)
    # name | the command line after the program's name | what fish offers
    while IFS='|' read -r name line expected; do check "$name" "$line" "$expected"; done <<ROWS
LongOptionByItsStart|--wa|--wait
NothingAfterWaitEquals|--wait=|
NothingAfterWait|--wait |
NothingAfterW|-w |
FilesAfterDataEquals|--data=b|--data=b.dat
FilesAfterData|--data |-x.txt a.txt b.dat dir/
NoOptionsAfterTheEnd|-- -|-x.txt
InputFiles|b|b.dat
ROWS
    ;;
  *)
    echo "completion.sh: unknown shell '${shell}'" >&2
    exit 2
    ;;
esac
exit $((failures > 0))
