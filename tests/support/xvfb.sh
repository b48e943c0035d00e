# Shell functions for an Xvfb server that a test or script starts and owns (source this file).
# The server picks a free display number itself (-displayfd), so no number is ever guessed; its
# pid and display are kept in a state folder, and a user of the display first checks that this
# very server is still alive, so a test never sends input to a display that is not its own.
#
#   xvfb_start STATE [SCREEN]   start a server (SCREEN as Xvfb's -screen 0, default 1024x768x24)
#   xvfb_use STATE              export DISPLAY of the server in STATE, or fail if it is gone
#   xvfb_stop STATE             stop the server in STATE, if it runs

# How long a server may take to start and answer: far more than it needs, also on a loaded
# machine; each wait ends as soon as the server is ready, and at once when it has ended.
xvfb_start_seconds=60

xvfb_start() {
  local state=$1 screen=${2:-1024x768x24} pid
  mkdir -p "${state}"
  rm -f "${state}/display" "${state}/pid"
  Xvfb -displayfd 3 -screen 0 "${screen}" -nolisten tcp -noreset 3>"${state}/display.new" \
    </dev/null >"${state}/xvfb.log" 2>&1 &
  pid=$!
  # The server writes its number once it takes connections.
  local deadline=$((SECONDS + xvfb_start_seconds))
  while [ ! -s "${state}/display.new" ]; do
    # Before its exec the child is still this shell, so only its end is looked for here.
    if [ "$(ps -o stat= -p "${pid}" 2>/dev/null | cut -c1)" = Z ] || ! kill -0 "${pid}" 2>/dev/null ||
      [ "${SECONDS}" -ge "${deadline}" ]; then
      echo "Xvfb did not start within ${xvfb_start_seconds} s:" >&2
      cat "${state}/xvfb.log" >&2
      kill "${pid}" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
  done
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
  if ! xvfb_alive "${pid}"; then
    echo "the Xvfb started in ${state} (pid ${pid}, display ${display}) is gone" >&2
    return 1
  fi
  # Asked until it answers while it runs: on a loaded machine a live server may not answer the
  # first question in time; one that has ended fails at once.
  local deadline=$((SECONDS + xvfb_start_seconds))
  until timeout 10 xdpyinfo -display "${display}" >/dev/null 2>&1; do
    if ! xvfb_alive "${pid}" || [ "${SECONDS}" -ge "${deadline}" ]; then
      echo "the Xvfb started in ${state} does not answer on ${display}" >&2
      return 1
    fi
    sleep 0.2
  done
  export DISPLAY="${display}"
}

# Whether `pid` is a running Xvfb (an ended one, a zombie included, has no command line).
xvfb_alive() {
  kill -0 "$1" 2>/dev/null && tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -q '^\S*Xvfb '
}

xvfb_stop() {
  local state=$1
  if [ -s "${state}/pid" ]; then
    kill "$(cat "${state}/pid")" 2>/dev/null || true
  fi
  rm -f "${state}/pid" "${state}/display"
}
