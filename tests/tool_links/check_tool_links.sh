#!/usr/bin/env bash
# check_tool_links.sh DEMO TREEGEN TEXGEN [WINDOW_LESS_TEST...]
set -euo pipefail
demo=$1 treegen=$2 texgen=$3
shift 3
graphics='^lib(GL|GLX|GLU|glut|GLEW|EGL|OpenGL)[.-]'
fail() { echo "FAIL: $*" >&2; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

for tool in "$treegen" "$texgen" "$@"; do
  if needed "$tool" | grep -E "$graphics"; then
    fail "$(basename "$tool") needs the graphics libraries above at load time"
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/libs" "$work/out" "$work/textures"
# Every graphics library the demo loads, and those the headless render opens,
# replaced by empty files that the loader refuses ("file too short").
for lib in $(needed "$demo" | grep -E "$graphics") libEGL.so.1 libGL.so.1 libOpenGL.so.0 libGLX.so.0; do
  : > "$work/libs/$lib"
done
export LD_LIBRARY_PATH=$work/libs
unset DISPLAY WAYLAND_DISPLAY

# The stand-ins work: the demo cannot even start.
if "$demo" > /dev/null 2> "$work/demo.err"; then fail "the demo started without its graphics libraries"; fi
grep -q "error while loading shared libraries" "$work/demo.err" ||
  fail "the demo failed for another reason: $(cat "$work/demo.err")"

"$treegen" --preset spruce --obj "$work/out/spruce.obj" --glb "$work/out/spruce.glb" > "$work/out/summary.json" ||
  fail "arbolith-treegen failed without the graphics libraries"
grep -q '"preset": "spruce"' "$work/out/summary.json" || fail "no summary: $(head -c 300 "$work/out/summary.json")"
for file in spruce.obj spruce.mtl spruce.glb BarkSpruce.png LeafSpruce.png; do
  [ -s "$work/out/$file" ] || fail "arbolith-treegen wrote no $file"
done

"$texgen" "$work/textures" > /dev/null || fail "arbolith-texgen failed without the graphics libraries"
[ "$(ls "$work/textures" | wc -l)" -eq 8 ] || fail "arbolith-texgen did not paint the eight textures"

status=0
"$treegen" --preset oak --png "$work/out/oak.png" > /dev/null 2> "$work/render.err" || status=$?
[ "$status" -eq 1 ] || fail "a render without EGL ended with status $status instead of 1"
grep -q "cannot load the EGL library" "$work/render.err" || fail "unclear render failure: $(cat "$work/render.err")"
echo "tools run without graphics libraries"
