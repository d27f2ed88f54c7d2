#!/usr/bin/env bash
# The demo opens its 800 x 600 window "Sylvanor", keeps presenting frames,
# and closes cleanly when a window manager asks it to: the engine shutdown
# runs exactly once, no frame follows it, and the exit code is 0.
#   demo_window_test.sh ARBOLITH XDRIVE SOURCE_DIR WORK_DIR
set -uo pipefail
ARBOLITH=$1 XDRIVE=$2 SOURCE_DIR=$3 WORK=$4
RUN_SECONDS=${RUN_SECONDS:-4}
rm -rf "$WORK" && mkdir -p "$WORK"

fail() { echo "FAIL: $*"; [ -f "$WORK/stdout.txt" ] && { echo "--- stdout"; cat "$WORK/stdout.txt"; }
         [ -f "$WORK/stderr.txt" ] && { echo "--- stderr"; cat "$WORK/stderr.txt"; }; exit 1; }

# Without a display the program must not start at all.
if (cd "$SOURCE_DIR/assets" && env -u DISPLAY "$ARBOLITH" >"$WORK/nodisplay.txt" 2>&1); then
  fail "Arbolith without a display exited 0"
fi

source "$SOURCE_DIR/scripts/lib/xvfb.sh"
start_xvfb || fail "no Xvfb"

(cd "$SOURCE_DIR/assets" &&
  exec env ARBOLITH_FRAME_STATS="$WORK/frames.txt" "$ARBOLITH" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt") &
PID=$!

"$XDRIVE" --timeout 30000 find Sylvanor >/dev/null || { kill $PID; fail "no window titled Sylvanor"; }
sleep "$RUN_SECONDS"
kill -0 $PID 2>/dev/null || fail "Arbolith ended on its own"
"$XDRIVE" shot Sylvanor "$WORK/window.png" || fail "screenshot"
read -r size < <("$XDRIVE" pngstat "$WORK/window.png")
case "$size" in
  "width=800 height=600 "*) ;;
  *) fail "window picture is not 800 x 600: $size" ;;
esac
"$XDRIVE" close Sylvanor || fail "could not send WM_DELETE_WINDOW"

for _ in $(seq 1 200); do
  kill -0 $PID 2>/dev/null || break
  sleep 0.1
done
if kill -0 $PID 2>/dev/null; then
  kill $PID; fail "Arbolith did not exit after WM_DELETE_WINDOW"
fi
wait $PID
code=$?
[ $code -eq 0 ] || fail "exit code $code"

# Console: the driver's version followed by an empty line, and no errors.
version_line=$(sed -n 1p "$WORK/stdout.txt")
[[ "$version_line" == "Info: OpenGL Max Version: "?* ]] || fail "first line: $version_line"
[ "$(sed -n 2p "$WORK/stdout.txt")" = "" ] || fail "no empty line after the version"
grep -qE "^(Fatal )?Error" "$WORK/stderr.txt" && fail "errors on the console"

# Frame statistics written at shutdown and at process exit.
[ "$(grep -c '^shutdown ' "$WORK/frames.txt")" = 1 ] || fail "shutdown did not run exactly once: $(cat "$WORK/frames.txt")"
read -r _ frames seconds shutdowns < <(grep '^shutdown ' "$WORK/frames.txt" | tr '=' ' ' | awk '{print $1, $3, $5, $7}')
exit_line=$(grep '^exit ' "$WORK/frames.txt")
[ "$exit_line" = "exit frames=$frames shutdowns=1" ] || fail "frames after the shutdown or a second shutdown: $exit_line"
rate=$(awk -v f="$frames" -v s="$seconds" 'BEGIN { if (s > 0) printf "%.1f", (f - 1) / s; else print 0 }')
echo "presented $frames frames in $seconds s: $rate frames per second"
# The rate depends on the software renderer and on the machine's load, so it
# is reported, not demanded; the tick must only keep re-arming itself.
[ "$frames" -ge 3 ] || fail "the frame tick stalled ($frames frames in $seconds s)"
echo "PASS"
