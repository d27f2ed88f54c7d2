# Sourced by the scripts: start a private Xvfb server and export DISPLAY.
# The server stops when the calling shell exits.
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
  done
  Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp -ardelay 10000 >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":${n}"
  local i
  for i in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "Xvfb did not start on ${DISPLAY}" >&2
    return 1
  fi
  trap 'kill ${XVFB_PID} 2>/dev/null || true' EXIT
}
