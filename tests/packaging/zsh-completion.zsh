# What zsh's completion system offers for one command line: an interactive zsh on a
# pseudo-terminal (zsh/zpty) with FOLDER first on fpath and compinit run, in which compadd is
# wrapped to print each match it is given between "<<" and ">>"; the line is typed, then Tab.
# Prints the matches, one a line.
# Usage: zsh -f zsh-completion.zsh FOLDER LINE
zmodload zsh/zpty || exit 3
folder=$1 line=$2
zpty shell zsh -f -i
zpty -w shell "PS1=''; RPROMPT=''"
zpty -w shell "fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi
  local -a hits
  builtin compadd -A hits "$@"
  local ret=$?
  local -A shown hidden
  zparseopts -E P:=shown p:=hidden
  local match
  for match in $hits; do print -r -- "<<${hidden[-p]}${shown[-P]}$match>>"; done
  return ret
}'
# No list and nothing inserted: the matches are all that is wanted.
zpty -w shell "compprefuncs=(tf_quiet); tf_quiet() { compstate[list]=; compstate[insert]=; }"
zpty -w shell "bindkey '^I' complete-word"
# The markers are typed split by quotes, so the terminal's echo of the typed command never
# matches what is waited for: only the command's own output does, after what came before it.
zpty -w shell "print -r -- RE''ADY"
zpty -r shell ignored "*READY*"
zpty -n -w shell "$line"$'\t'
zpty -w shell $'\C-U'"print -r -- DO''NE"
zpty -r shell output "*DONE*"
zpty -d shell
print -r -- "$output" | grep -ao '<<[^>]*>>' | sed 's/^<<//; s/>>$//'
