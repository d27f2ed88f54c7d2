# Sourced by the Windows scripts: where things live, the cached dependency
# builds, and a persistent Wine server.
#
#   WIN_CACHE   cache of dependency builds and the Wine prefix
#               (default ~/.cache/arbolith-windows); reused between runs
#   WIN_ARCHES  architectures to build (default "i686 x86_64")
WIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WIN_CACHE=${WIN_CACHE:-$HOME/.cache/arbolith-windows}
WIN_ARCHES=${WIN_ARCHES:-"i686 x86_64"}
export WINEPREFIX=${WINEPREFIX:-$WIN_CACHE/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# no Mono or Gecko installers, no display for the prefix set-up
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

win_toolchain() { echo "$WIN_ROOT/cmake/toolchains/mingw-$1.cmake"; }
win_prefix() { echo "$WIN_CACHE/$1/prefix"; }

# Builds a CMake project for an architecture into the cache once; a stamp
# file names what was built, so a changed recipe builds again.
# win_cmake_dependency ARCH NAME SOURCE_DIR [cmake options...]
# WIN_DEP_TARGETS (optional): the targets to build instead of all of them.
win_cmake_dependency() {
  local arch=$1 name=$2 source=$3
  shift 3
  local targets=()
  [ -n "${WIN_DEP_TARGETS:-}" ] && read -r -a targets <<<"--target $WIN_DEP_TARGETS"
  local stamp prefix build recipe
  prefix=$(win_prefix "$arch")
  build="$WIN_CACHE/$arch/build-$name"
  stamp="$prefix/.stamp-$name"
  recipe="$name $source $*${targets:+ ${targets[*]}} $(sha1sum "$(win_toolchain "$arch")" "$WIN_ROOT/cmake/toolchains/mingw-common.cmake" | cut -c1-40 | tr '\n' ' ')"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    return 0
  fi
  echo "Building $name for $arch" >&2
  rm -rf "$build"
  mkdir -p "$WIN_CACHE/$arch"
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$(win_toolchain "$arch")" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" -j"$(nproc)" "${targets[@]}" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
    echo "Building $name for $arch failed; see $build.log" >&2
    tail -30 "$build.log" >&2
    return 1
  }
  echo "$recipe" >"$stamp"
}

win_build_googletest() {
  win_cmake_dependency "$1" googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_force_shared_crt=ON
}

# One Wine server for the whole run, its streams on /dev/null: a server
# started by a test would inherit the test's output pipe, and CTest would
# wait for that pipe to close after every test. The first program also sets
# up the prefix.
win_start_wineserver() {
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1 || true  # one may be running already
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

win_stop_wineserver() { wineserver -k </dev/null >/dev/null 2>&1 || true; }

# Unpacks a Debian source package into the cache once; prints its folder.
win_debian_source() {
  local package=$1 folder="$WIN_CACHE/sources/$1"
  if [ ! -f "$folder/.unpacked" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    (cd "$folder" && apt-get source -qq "$package" >/dev/null 2>&1) || {
      echo "apt-get source $package failed" >&2
      return 1
    }
    touch "$folder/.unpacked"
  fi
  find "$folder" -mindepth 1 -maxdepth 1 -type d | head -1
}

# libpng for arbolith-treegen's PNG textures, static, over the static zlib.
win_build_libpng() {
  local source
  source=$(win_debian_source libpng1.6) || return 1
  win_cmake_dependency "$1" libpng "$source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_USE_STATIC_LIBS=ON -DARBOLITH_WINDOWS_DEPS="$(win_prefix "$1")"
}

# freeglut for the demo's window, static (FREEGLUT_STATIC), as
# libfreeglut_static.a: mingw-w64's own libglut.a is only an import library
# for a glut.dll that nobody ships.
win_build_freeglut() {
  local source
  source=$(win_debian_source freeglut) || return 1
  win_cmake_dependency "$1" freeglut "$source" -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=OFF
}

# GLEW, static (GLEW_STATIC). The release keeps its CMake project in
# build/cmake; only the static library is built (the DLL's link recipe drops
# the C runtime, which the static runtime flags do not go with).
win_build_glew() {
  local source
  source=$(win_debian_source glew) || return 1
  WIN_DEP_TARGETS=glew_s win_cmake_dependency "$1" glew "$source/build/cmake" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_UTILS=OFF
}
