# Sourced by the scripts and the end-to-end tests: start a private Xvfb
# server and export DISPLAY. The server picks a free display number itself
# (-displayfd), so several can start at the same time. It stops when the
# calling shell exits (or on stop_xvfb).
start_xvfb() {
  local fifo number
  fifo=$(mktemp -u /tmp/xvfb-display.XXXXXX)
  mkfifo "$fifo" || return 1
  # -ardelay: no key auto-repeat while a test holds a key down
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ardelay 10000 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  number=""
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    kill "$XVFB_PID" 2>/dev/null || true
    return 1
  fi
  export DISPLAY=":${number}"
  trap 'stop_xvfb' EXIT
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
