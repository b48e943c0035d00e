# Shell functions for the Wine programs the Windows tests run on (source this file): the one
# place that knows where Debian keeps them.
#
#   wine_loader     the 64-bit loader (Debian keeps it in Wine's library folder, off PATH;
#                   /usr/bin/wine looks for the 32-bit one first)
#   wine_server     the Wine server that goes with that loader

wine_tool() {
  local name=$1 dir
  for dir in /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine; do
    if [ -x "${dir}/${name}" ]; then
      echo "${dir}/${name}"
      return
    fi
  done
  command -v "${name}" || { echo "Wine's ${name} is not installed" >&2; return 1; }
}

wine_loader() {
  wine_tool wine64 2>/dev/null || wine_tool wine
}

wine_server() {
  wine_tool wineserver
}
