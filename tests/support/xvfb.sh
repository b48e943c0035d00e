# Shell functions for an Xvfb server that a test or script starts and owns (source this file).
# The server picks a free display number itself (-displayfd), so no number is ever guessed; its
# pid and display are kept in a state folder, and a user of the display first checks that this
# very server is still alive, so a test never sends input to a display that is not its own.
#
#   xvfb_start STATE [SCREEN]   start a server (SCREEN as Xvfb's -screen 0, default 1024x768x24)
#   xvfb_use STATE              export DISPLAY of the server in STATE, or fail if it is gone
#   xvfb_stop STATE             stop the server in STATE, if it runs

xvfb_start() {
  local state=$1 screen=${2:-1024x768x24} pid
  mkdir -p "${state}"
  rm -f "${state}/display" "${state}/pid"
  Xvfb -displayfd 3 -screen 0 "${screen}" -nolisten tcp -noreset 3>"${state}/display.new" \
    </dev/null >"${state}/xvfb.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [ -s "${state}/display.new" ] && break
    kill -0 "${pid}" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "${state}/display.new" ] || ! kill -0 "${pid}" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "${state}/xvfb.log" >&2
    kill "${pid}" 2>/dev/null || true
    return 1
  fi
  echo "${pid}" >"${state}/pid"
  head -n1 "${state}/display.new" >"${state}/display"
  rm -f "${state}/display.new"
  xvfb_use "${state}"
}

# The display is used only while the server that wrote the state runs: the pid is alive and is
# an Xvfb, and it answers on the display.
xvfb_use() {
  local state=$1 pid display
  if [ ! -s "${state}/pid" ] || [ ! -s "${state}/display" ]; then
    echo "no Xvfb was started in ${state}" >&2
    return 1
  fi
  pid=$(cat "${state}/pid")
  display=":$(cat "${state}/display")"
  if ! kill -0 "${pid}" 2>/dev/null || ! tr '\0' ' ' <"/proc/${pid}/cmdline" | grep -q '^\S*Xvfb '; then
    echo "the Xvfb started in ${state} (pid ${pid}, display ${display}) is gone" >&2
    return 1
  fi
  if ! xdpyinfo -display "${display}" >/dev/null 2>&1; then
    echo "the Xvfb started in ${state} does not answer on ${display}" >&2
    return 1
  fi
  export DISPLAY="${display}"
}

xvfb_stop() {
  local state=$1
  if [ -s "${state}/pid" ]; then
    kill "$(cat "${state}/pid")" 2>/dev/null || true
  fi
  rm -f "${state}/pid" "${state}/display"
}
