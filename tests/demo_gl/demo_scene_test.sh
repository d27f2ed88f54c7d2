#!/usr/bin/env bash
# The demo scene seen from outside: console lines in order, the four trees
# where the start camera should see them, "w" flies closer, the left arrow
# turns the view, closing releases the textures and shader stages and exits
# 0; started where no textures/ folder exists it still grows and draws the
# trees.
#   demo_scene_test.sh ARBOLITH XDRIVE PICTURE_CHECK SOURCE_DIR WORK_DIR
set -uo pipefail
ARBOLITH=$1 XDRIVE=$2 CHECK=$3 SOURCE_DIR=$4 WORK=$5
rm -rf "$WORK" && mkdir -p "$WORK/empty"

# fail and the expected PROGRESS lines
source "$SOURCE_DIR/scripts/lib/demo_checks.sh"

source "$SOURCE_DIR/scripts/lib/xvfb.sh"
start_xvfb || fail "no Xvfb"

TEXTURES=(BarkOak LeafOak BarkBirch LeafBirch BarkBeech LeafBeech BarkSpruce LeafSpruce)

# start_demo DIR NAME: runs the demo in DIR, output to WORK/NAME.out/.err
start_demo() {
  (cd "$1" && exec env ARBOLITH_FRAME_STATS="$WORK/$2.frames" "$ARBOLITH" >"$WORK/$2.out" 2>"$WORK/$2.err") &
  PID=$!
  "$XDRIVE" --timeout 60000 find Sylvanor >/dev/null || { kill $PID; fail "$2: no window"; }
}

# close_demo NAME: closes the window as a window manager does; exit code 0 expected
close_demo() {
  "$XDRIVE" close Sylvanor || fail "$1: could not close"
  for _ in $(seq 1 300); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
  kill -0 $PID 2>/dev/null && { kill $PID; fail "$1: did not exit after close"; }
  wait $PID
  local code=$?
  [ $code -eq 0 ] || fail "$1: exit code $code"
}

# The software renderer may need a good part of a second per frame on a busy
# machine: a key is held long enough for at least one camera update to see
# it, and the pictures are taken after a few more frames.
SETTLE=${SETTLE:-2}
hold() {  # hold KEY SECONDS
  "$XDRIVE" keydown Sylvanor "$1" || fail "keydown $1"
  sleep "$2"
  "$XDRIVE" keyup Sylvanor "$1" || fail "keyup $1"
  sleep "$SETTLE"
}

# --- with the textures -------------------------------------------------------
start_demo "$SOURCE_DIR/assets" scene
sleep $((SETTLE * 2))
"$XDRIVE" shot Sylvanor "$WORK/start.png" || fail "screenshot"
"$CHECK" trees "$WORK/start.png" || fail "the start view does not show the four trees"
hold w 1
"$XDRIVE" shot Sylvanor "$WORK/closer.png" || fail "screenshot"
"$CHECK" larger "$WORK/start.png" "$WORK/closer.png" || fail "flying forwards did not bring the trees closer"
hold Left 1
"$XDRIVE" shot Sylvanor "$WORK/turned.png" || fail "screenshot"
"$CHECK" shifted-right "$WORK/closer.png" "$WORK/turned.png" || fail "the left arrow did not turn the view"
close_demo scene

[ "$(grep '^Info: Tree ' "$WORK/scene.out")" = "$PROGRESS" ] || fail "progress lines"
grep -qE '^(Fatal )?Error' "$WORK/scene.err" && fail "errors on the console"
for t in "${TEXTURES[@]}"; do
  [ "$(grep -cxF "Info: [Texture::Load] Successfully loaded raw texture: textures\\$t.bmp" "$WORK/scene.out")" = 1 ] ||
    fail "load line of $t"
  grep -qxF "Info: [Resource::DeleteResource] Deleted resource 'textures\\$t.bmp'." "$WORK/scene.out" ||
    fail "$t was not released"
done
for stage in "#version 330#name Standard Tra" "#version 330#name Forward Ligh"; do
  grep -qxF "Info: [Resource::DeleteResource] Deleted resource '$stage'." "$WORK/scene.out" ||
    fail "shader stage '$stage' was not released"
done
# Every texture is released after the last tree line and before the process ends.
last_tree=$(grep -n '^Info: Tree 4 triangulated' "$WORK/scene.out" | cut -d: -f1)
first_delete=$(grep -n 'DeleteResource' "$WORK/scene.out" | head -1 | cut -d: -f1)
[ "$first_delete" -gt "$last_tree" ] || fail "resources deleted before the scene was built"

# --- without textures/ -------------------------------------------------------
# ARBOLITH_DATA names a folder without textures, so that the program finds no
# data folder anywhere (the build tree's share/arbolith would supply them).
ARBOLITH_DATA="$WORK/empty" start_demo "$WORK/empty" bare
sleep "$SETTLE"
"$XDRIVE" shot Sylvanor "$WORK/bare.png" || fail "screenshot without textures"
close_demo bare
[ "$(grep '^Info: Tree ' "$WORK/bare.out")" = "$PROGRESS" ] || fail "progress lines without textures"
for t in "${TEXTURES[@]}"; do
  grep -qxF "Error: [Texture::Load] cannot open file 'textures\\$t.bmp'." "$WORK/bare.err" ||
    fail "missing $t was not reported"
done
grep -q 'Successfully loaded raw texture' "$WORK/bare.out" && fail "a texture loaded from an empty folder"
grep -q '^shutdown ' "$WORK/bare.frames" || fail "no frames presented without textures"
echo "PASS"
