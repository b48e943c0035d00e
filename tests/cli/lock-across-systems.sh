#!/bin/sh
# A run of the Windows build under Wine and Linux programs that lock the run lock's byte (2^62)
# of its data file exclude each other, both ways: an open file description's lock, as a Linux
# run takes it, and a record lock of a whole process, as fcntl and lockf users take it. Wine's
# server keeps a Windows byte-range lock as a record lock of the same bytes. The Linux locks are
# taken by perl, so the test needs no Linux build. Usage: lock-across-systems.sh SAMPLE
# COMMAND... (the companion's command, the emulator first), in a fresh folder.
set -u
sample=$1
shift
seq 100000 >big.txt
: >File.dat
failed=0

# lock COMMAND [hold]: F_OFD_SETLK is 37, F_SETLK 6. Holds the byte for writing until "release"
# appears (after "held"), or with no second argument tries once and prints "free" or "busy".
lock() {
  perl -e '
    open(my $file, "+<", "File.dat") or die "File.dat: $!\n";
    my $range = pack("s s x4 q q l x4", 1, 0, 2**62, 1, 0);  # F_WRLCK, SEEK_SET, start, length
    if (!fcntl($file, $ARGV[0], $range)) {
      print "busy\n" if $!{EAGAIN} || $!{EACCES};
      exit(!($!{EAGAIN} || $!{EACCES}));
    }
    if (@ARGV < 2) { print "free\n"; exit 0; }
    open(my $mark, ">", "held") and close $mark;
    for (my $i = 0; $i < 1200 && ! -e "release"; ++$i) { select(undef, undef, undef, 0.05); }
  ' "$@"
}

expect() {  # expect WHAT SEEN WANTED
  if [ "$2" != "$3" ]; then
    echo "$1: got '$2', expected '$3'"
    failed=1
  else
    echo "$1: $2"
  fi
}

for kind in 37 6; do
  rm -f held release
  lock "${kind}" hold &
  for _ in $(seq 200); do [ -e held ] && break; sleep 0.05; done
  "$@" --wait=0 "${sample}" >out 2>err
  status=$?
  : >release
  wait
  expect "Wine run behind Linux lock ${kind}" "${status} $(tr -d '\r' <err)" \
    "1 typed-files-cli: File.dat: I/O error 32. (another run holds the data file)"
done

# The Wine run is held in its listing by a reader that pauses.
rm -f started
{ "$@" big.txt | { IFS= read -r first; : >started; sleep 3; cat >/dev/null; }; } &
for _ in $(seq 600); do [ -e started ] && break; sleep 0.05; done
for kind in 37 6; do
  expect "Linux lock ${kind} while a Wine run holds the file" "$(lock "${kind}")" busy
done
wait
expect "Linux lock 37 once the Wine run has ended" "$(lock 37)" free
exit "${failed}"
