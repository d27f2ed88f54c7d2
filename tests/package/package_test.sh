#!/usr/bin/env bash
# The Debian packages as users meet them:
#   1. cpack -G DEB from a Release build for /usr (warnings are errors) gives
#      libvyfileengine1, libvyfileengine-dev and arbolith;
#   2. lintian reports no errors on them (its warnings are printed);
#   3. apt installs them; vyarc and arbolith-treegen run from /usr/bin and
#      load the system's library; the programs carry no library search path;
#   4. an outside CMake project (find_package) and a pkg-config build link
#      against the system install, and the examples of the library guide
#      build both ways and print what the guide says;
#   5. /usr/bin/Arbolith started from an empty folder draws textured trees
#      and exits 0 on Esc;
#   6. everything the test installed (the packages, lintian, what apt pulled
#      in with them) is purged, and the list of installed packages is the
#      one from before.
#   package_test.sh SOURCE_DIR XDRIVE PICTURE_CHECK WORK_DIR
set -uo pipefail
SOURCE_DIR=$1 XDRIVE=$2 CHECK=$3 WORK=$4
BUILD="$WORK/build"
OURS=(arbolith libvyfileengine-dev libvyfileengine1)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
APT=($SUDO env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300)
rm -rf "$WORK/empty" "$WORK/consumer" "$WORK/examples" "$WORK"/*.out "$WORK"/*.err "$WORK"/*.frames
mkdir -p "$WORK/empty"
source "$SOURCE_DIR/scripts/lib/demo_checks.sh"

installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ {print $2}' | sort
}
# Packages that this test added to the machine, purged at the end.
ADDED="$WORK/added.txt"
: >"$ADDED"
# apt_install ARGS...: installs and notes what was new
apt_install() {
  local before after
  before=$(installed_packages)
  "${APT[@]}" install --no-install-recommends "$@" >>"$WORK/apt.log" 2>&1
  local code=$?
  after=$(installed_packages)
  comm -13 <(echo "$before") <(echo "$after") >>"$ADDED"
  return $code
}
cleanup() {
  local code=$?
  if [ -s "$ADDED" ]; then
    echo "--- purging: $(sort -u "$ADDED" | tr '\n' ' ')"
    # shellcheck disable=SC2046
    "${APT[@]}" purge $(sort -u "$ADDED") >>"$WORK/apt.log" 2>&1 || { echo "FAIL: purge"; code=1; }
  fi
  local now
  now=$(installed_packages)
  if [ "$now" != "$BEFORE" ]; then
    echo "FAIL: the installed packages differ from before the test:"
    diff <(echo "$BEFORE") <(echo "$now")
    code=1
  fi
  for left in /usr/lib/*/libVyFileEngine* /usr/include/VyFileEngine /usr/share/arbolith /usr/bin/Arbolith; do
    [ -e "$left" ] && { echo "FAIL: $left is still there"; code=1; }
  done
  stop_xvfb 2>/dev/null
  exit $code
}

# Packages of an earlier run that stopped half-way are removed first.
for p in "${OURS[@]}"; do
  if dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^.i'; then
    echo "removing $p left by an earlier run"
    "${APT[@]}" purge "$p" >>"$WORK/apt.log" 2>&1
  fi
done
BEFORE=$(installed_packages)
trap cleanup EXIT

echo "--- build the packages"
start=$SECONDS
{ cmake -S "$SOURCE_DIR" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DARBOLITH_TESTS=OFF -DARBOLITH_BENCH=OFF -DARBOLITH_WERROR=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
  cmake --build "$BUILD" -j"$(nproc)" --target VyFileEngine Arbolith arbolith-treegen vyarc arbolith_package_docs &&
  rm -f "$BUILD"/*.deb &&
  (cd "$BUILD" && cpack -G DEB); } >"$WORK/build.log" 2>&1 || { tail -40 "$WORK/build.log"; fail "package build"; }
DEBS=()
for p in "${OURS[@]}"; do
  deb=$(ls "$BUILD/${p}_"*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || fail "no package $p"
  DEBS+=("$deb")
done
echo "built in $((SECONDS - start)) s: ${DEBS[*]##*/}"

echo "--- lintian"
if ! command -v lintian >/dev/null; then
  apt-cache policy lintian | grep -q 'Candidate: [0-9]' || "${APT[@]}" update >>"$WORK/apt.log" 2>&1
  apt_install lintian || { tail -20 "$WORK/apt.log"; fail "installing lintian"; }
fi
lintian --allow-root "${DEBS[@]}" >"$WORK/lintian.txt" 2>&1
cat "$WORK/lintian.txt"
grep -q '^E: ' "$WORK/lintian.txt" && fail "lintian reports errors"

echo "--- apt install"
apt_install "${DEBS[@]}" || { tail -20 "$WORK/apt.log"; fail "apt install"; }
for p in "${OURS[@]}"; do
  dpkg-query -W -f='${db:Status-Abbrev}' "$p" | grep -q '^ii' || fail "$p is not installed"
done

echo "--- the programs"
[ "$(command -v vyarc)" = /usr/bin/vyarc ] || fail "vyarc is not /usr/bin/vyarc"
(cd "$WORK/empty" && /usr/bin/arbolith-treegen --preset birch >"$WORK/treegen.out") || fail "arbolith-treegen"
grep -q '"preset": "birch"' "$WORK/treegen.out" || fail "arbolith-treegen output"
printf 'bark and leaves\n' >"$WORK/empty/note.txt"
(cd "$WORK/empty" && /usr/bin/vyarc create -q notes.vya note.txt && /usr/bin/vyarc cat notes.vya note.txt) \
  >"$WORK/vyarc.out" 2>&1 || { cat "$WORK/vyarc.out"; fail "vyarc"; }
grep -qx 'bark and leaves' "$WORK/vyarc.out" || { cat "$WORK/vyarc.out"; fail "vyarc cat"; }
rm -f "$WORK/empty"/*
for program in Arbolith arbolith-treegen vyarc; do
  readelf -d "/usr/bin/$program" | grep -qE 'RPATH|RUNPATH' && fail "/usr/bin/$program carries a library search path"
done
loaded=$(ldd /usr/bin/vyarc)
grep -qE 'libVyFileEngine.so.1 => (/usr)?/lib/' <<<"$loaded" || { echo "$loaded"; fail "vyarc does not load the system library"; }

echo "--- an outside project against the system install"
cmake -S "$SOURCE_DIR/tests/install/consumer" -B "$WORK/consumer" >"$WORK/consumer.log" 2>&1 &&
  cmake --build "$WORK/consumer" >>"$WORK/consumer.log" 2>&1 || { cat "$WORK/consumer.log"; fail "find_package build"; }
"$WORK/consumer/vyfe_consumer" || fail "find_package program"
g++ -std=c++20 -Wall -Wextra "$SOURCE_DIR/tests/install/consumer/main.cpp" -o "$WORK/consumer/pc" \
  $(pkg-config --cflags --libs VyFileEngine) || fail "pkg-config build"
"$WORK/consumer/pc" || fail "pkg-config program"

echo "--- the examples of the library guide"
bash "$SOURCE_DIR/examples/run_examples.sh" "$SOURCE_DIR/examples" "$WORK/examples" || fail "guide examples"

echo "--- /usr/bin/Arbolith from an empty folder"
source "$SOURCE_DIR/scripts/lib/xvfb.sh"
start_xvfb || fail "no Xvfb"
trap cleanup EXIT  # start_xvfb set its own; cleanup stops the server too
run_textured_demo /usr/bin/Arbolith "$WORK/empty" system
echo "PASS"
