#!/usr/bin/env bash
# Builds the guide's examples against the installed VyFileEngine, once with
# CMake (find_package) and once with pkg-config, runs each in an empty folder
# and compares its output with expected/NAME.txt.
#   run_examples.sh EXAMPLES_DIR WORK_DIR [CMAKE_PREFIX_PATH]
set -uo pipefail
EXAMPLES=$1 WORK=$2 PREFIX=${3:-}
NAMES=(vyfile_basics archive_tour coders_and_utilities errors_and_traps threads)
rm -rf "$WORK" && mkdir -p "$WORK"
status=0

run_one() {  # run_one HOW PROGRAM NAME
  local dir="$WORK/run-$1-$3"
  mkdir -p "$dir"
  if ! (cd "$dir" && "$2" >"$dir/output.txt" 2>"$dir/errors.txt"); then
    echo "FAIL: $3 ($1) exited with an error"; cat "$dir/errors.txt"; status=1; return
  fi
  if ! diff -u "$EXAMPLES/expected/$3.txt" "$dir/output.txt"; then
    echo "FAIL: $3 ($1) printed something else"; status=1; return
  fi
  echo "ok: $3 ($1)"
}

cmake -S "$EXAMPLES" -B "$WORK/cmake" ${PREFIX:+-DCMAKE_PREFIX_PATH="$PREFIX"} >"$WORK/cmake.log" 2>&1 &&
  cmake --build "$WORK/cmake" -j2 >>"$WORK/cmake.log" 2>&1 || { cat "$WORK/cmake.log"; echo "FAIL: CMake build"; exit 1; }
for name in "${NAMES[@]}"; do run_one cmake "$WORK/cmake/$name" "$name"; done

export PKG_CONFIG_PATH=${PREFIX:+$(dirname "$(find "$PREFIX" -name VyFileEngine.pc | head -1)")}
flags=$(pkg-config --cflags --libs VyFileEngine) || { echo "FAIL: pkg-config"; exit 1; }
rpath=""
[ -n "$PREFIX" ] && rpath="-Wl,-rpath,$(pkg-config --variable=libdir VyFileEngine)"
mkdir -p "$WORK/pc"
for name in "${NAMES[@]}"; do
  # shellcheck disable=SC2086
  g++ -std=c++20 -Wall -Wextra -pthread "$EXAMPLES/$name.cpp" -o "$WORK/pc/$name" $flags $rpath ||
    { echo "FAIL: $name with pkg-config"; status=1; continue; }
  run_one pkg-config "$WORK/pc/$name" "$name"
done
exit $status
