#!/usr/bin/env bash
# The installed demo away from its data's folder:
#   1. started from an empty folder it reads share/arbolith beside its bin/
#      folder: textured trees, no errors; Esc closes it with exit code 0
#      after one engine shutdown;
#   2. with ARBOLITH_DATA it reads the folder named there (the installed
#      data folder is moved away first);
#   3. its standard output, read through a pipe, shows the progress lines
#      while the window is still open.
#   demo_installed_test.sh BUILD_DIR XDRIVE PICTURE_CHECK SOURCE_DIR WORK_DIR
set -uo pipefail
BUILD=$1 XDRIVE=$2 CHECK=$3 SOURCE_DIR=$4 WORK=$5
PREFIX="$WORK/prefix"
rm -rf "$WORK" && mkdir -p "$WORK/empty"
source "$SOURCE_DIR/scripts/lib/demo_checks.sh"

for component in runtime programs; do
  cmake --install "$BUILD" --prefix "$PREFIX" --component "$component" >>"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install --component $component"; }
done
ARBOLITH="$PREFIX/bin/Arbolith"
[ -d "$PREFIX/share/arbolith/textures" ] || fail "no share/arbolith/textures in the prefix"

source "$SOURCE_DIR/scripts/lib/xvfb.sh"
start_xvfb || fail "no Xvfb"

echo "--- from an empty folder"
run_textured_demo "$ARBOLITH" "$WORK/empty" installed
echo "--- with ARBOLITH_DATA"
mkdir -p "$WORK/data"
mv "$PREFIX/share/arbolith/textures" "$WORK/data/textures"
run_textured_demo "$ARBOLITH" "$WORK/empty" variable ARBOLITH_DATA="$WORK/data"

echo "--- console through a pipe"
mkfifo "$WORK/pipe"
(cd "$WORK/empty" && exec env ARBOLITH_DATA="$WORK/data" "$ARBOLITH" >"$WORK/pipe" 2>"$WORK/piped.err") &
PID=$!
exec 4<"$WORK/pipe"
seen=0
while [ $seen -lt 8 ] && IFS= read -r -t 60 line <&4; do
  echo "$line" >>"$WORK/piped.out"
  case "$line" in "Info: Tree "*) seen=$((seen + 1)) ;; esac
done
[ $seen -eq 8 ] || { kill $PID; fail "only $seen progress lines arrived through the pipe while the demo ran"; }
kill -0 $PID 2>/dev/null || fail "the demo ended before its progress lines were read"
"$XDRIVE" --timeout 60000 find Sylvanor >/dev/null || { kill $PID; fail "piped: no window"; }
cat <&4 >>"$WORK/piped.out" &
CAT=$!
close_with_escape piped
wait $CAT
exec 4<&-
echo "PASS"
