# Sourced by the tests that run the installed demo. Needs WORK, XDRIVE and
# CHECK (tests/demo_gl/demo_picture_check); start_xvfb must have run.
fail() {
  echo "FAIL: $*"
  for f in "$WORK"/*.out "$WORK"/*.err "$WORK"/*.frames; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

PROGRESS="Info: Tree 1 generated
Info: Tree 1 triangulated
Info: Tree 2 generated
Info: Tree 2 triangulated
Info: Tree 3 generated
Info: Tree 3 triangulated
Info: Tree 4 generated
Info: Tree 4 triangulated"

# close_with_escape NAME: presses Esc in the window; the demo must end with
# exit code 0 (PID is the demo's process).
close_with_escape() {
  "$XDRIVE" key Sylvanor Escape || fail "$1: could not press Esc"
  for _ in $(seq 1 300); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
  kill -0 $PID 2>/dev/null && { kill $PID; fail "$1: Esc did not close the demo"; }
  wait $PID
  local code=$?
  [ $code -eq 0 ] || fail "$1: exit code $code after Esc"
}

# run_textured_demo PROGRAM DIR NAME [VAR=VALUE...]: starts PROGRAM in DIR,
# checks the picture shows the four textured trees and the console has the
# progress lines and no error, closes with Esc and checks one shutdown ran.
run_textured_demo() {
  local program=$1 dir=$2 name=$3
  shift 3
  (cd "$dir" && exec env ARBOLITH_FRAME_STATS="$WORK/$name.frames" "$@" "$program" \
     >"$WORK/$name.out" 2>"$WORK/$name.err") &
  PID=$!
  "$XDRIVE" --timeout 60000 find Sylvanor >/dev/null || { kill $PID; fail "$name: no window"; }
  sleep "${SETTLE:-4}"
  "$XDRIVE" shot Sylvanor "$WORK/$name.png" || { kill $PID; fail "$name: screenshot"; }
  "$CHECK" trees "$WORK/$name.png" || { kill $PID; fail "$name: no textured trees in the window"; }
  close_with_escape "$name"
  [ "$(grep '^Info: Tree ' "$WORK/$name.out")" = "$PROGRESS" ] || fail "$name: progress lines"
  grep -qE '^(Fatal )?Error' "$WORK/$name.err" && fail "$name: errors on the console"
  [ "$(grep -c '^shutdown ' "$WORK/$name.frames")" = 1 ] || fail "$name: the engine shutdown did not run once"
  grep -q '^exit .* shutdowns=1$' "$WORK/$name.frames" || fail "$name: no clean exit after the shutdown"
}
