#!/usr/bin/env bash
#   install_test.sh BUILD_DIR CONSUMER_SOURCE WORK_DIR
set -uo pipefail
BUILD=$1 CONSUMER=$2 WORK=$3
PREFIX="$WORK/prefix"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install"; }

for f in bin/Arbolith include/VyFileEngine/VyFileEngine.h include/VyFileEngine/VyExport.h; do
  [ -e "$PREFIX/$f" ] || fail "missing $f"
done
config=$(find "$PREFIX" -name VyFileEngineConfig.cmake | head -1)
pcfile=$(find "$PREFIX" -name VyFileEngine.pc | head -1)
library=$(find "$PREFIX" -name 'libVyFileEngine.so.*' -type f | head -1)
[ -n "$config" ] || fail "no CMake package config"
[ -n "$pcfile" ] || fail "no pkg-config file"
[ -n "$library" ] || fail "no shared library"

# The installed program finds the installed library through its RPATH.
# (ldd's output is read whole: grep -q stopping early would break the pipe.)
loaded=$(ldd "$PREFIX/bin/Arbolith")
grep -q "libVyFileEngine.so.* => $PREFIX/" <<<"$loaded" ||
  { echo "$loaded"; fail "installed Arbolith does not load the installed VyFileEngine"; }

echo "--- find_package(VyFileEngine)"
cmake -S "$CONSUMER" -B "$WORK/consumer" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
  >"$WORK/consumer-configure.log" 2>&1 || { cat "$WORK/consumer-configure.log"; fail "configure outside project"; }
cmake --build "$WORK/consumer" >"$WORK/consumer-build.log" 2>&1 || { cat "$WORK/consumer-build.log"; fail "build outside project"; }
"$WORK/consumer/vyfe_consumer" || fail "outside program did not run"
loaded=$(ldd "$WORK/consumer/vyfe_consumer")
grep -q "libVyFileEngine.so.* => $PREFIX/" <<<"$loaded" ||
  { echo "$loaded"; fail "outside program does not load the installed library"; }

echo "--- pkg-config"
libdir=$(dirname "$library")
flags=$(PKG_CONFIG_PATH="$(dirname "$pcfile")" pkg-config --cflags --libs VyFileEngine) || fail "pkg-config"
g++ -std=c++20 -Wall -Wextra "$CONSUMER/main.cpp" -o "$WORK/vyfe_consumer_pc" $flags -Wl,-rpath,"$libdir" ||
  fail "build with pkg-config flags ($flags)"
"$WORK/vyfe_consumer_pc" || fail "pkg-config program did not run"
echo "PASS"
