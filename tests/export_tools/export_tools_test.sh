#!/usr/bin/env bash
# arbolith-treegen's exports read and rendered by outside tools, as a user
# would open them:
#  - the Khronos glTF validator finds no error and no warning in the GLB of
#    each species and of a tree of growth time 0;
#  - assimp reads the GLB and the OBJ with the tool's vertex and face counts
#    per mesh, normals and texture coordinates (and the leaves' colours in the
#    GLB), two materials with their textures (embedded, or PNG files beside
#    the OBJ);
#  - f3d renders the GLB and the OBJ offscreen, and the picture matches the
#    tool's own --png render of the same view: the tree where the render has
#    it, with a similar share of leaf-coloured pixels and bark showing.
# The readers are installed by scripts/export-tools when missing; a reader
# that cannot be installed fails the test.
#   export_tools_test.sh TREEGEN PICTURE_STATS SOURCE_DIR WORK_DIR TOOLS_PREFIX
set -uo pipefail
TREEGEN=$1 STATS=$2 SOURCE_DIR=$3 WORK=$4 PREFIX=$5
rm -rf "$WORK" && mkdir -p "$WORK"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$SOURCE_DIR/scripts/export-tools" "$PREFIX" || { echo "FAIL: the outside readers cannot be installed"; exit 1; }
export NODE_PATH="$PREFIX/node_modules"
source "$SOURCE_DIR/scripts/lib/xvfb.sh"
start_xvfb || { echo "FAIL: no Xvfb"; exit 1; }

# Tolerances of the f3d pictures against the tool's own render (same camera,
# same size, black background; f3d lights with its own light kit, the demo
# with its half-Lambert term):
SIZE=400
MIN_OVERLAP=0.90      # tree pixels of each with a tree pixel of the other within 1 px
MIN_COVERAGE=0.65     # f3d's tree pixels / the render's
MAX_COVERAGE=1.50
LEAF_SHARE_DIFF=0.20  # leaf-coloured share of the tree pixels, absolute
MIN_LEAF_SHARE=0.20
MIN_BARK_SHARE=0.01

field() { sed -n "s/^  \"$1\": \\([0-9]*\\),*$/\\1/p" "$2"; }
stat_of() { sed -n "s/.*$1=\\([0-9.]*\\).*/\\1/p" <<<"$2"; }
check() { awk -v v="$2" -v lo="$3" -v hi="$4" 'BEGIN { exit !(v >= lo && v <= hi) }' || fail "$1 = $2, expected $3 to $4"; }

# mesh_line OUTPUT NAME: "vertices faces" of the mesh line of `assimp info`
mesh_line() { sed -n "s/^ *[0-9]* ($2): \\[\\([0-9]*\\) \\/ [0-9]* \\/ \\([0-9]*\\) .*/\\1 \\2/p" <<<"$1"; }

check_assimp() {  # check_assimp NAME FILE FLAGS BARK_EXPECTED LEAF_EXPECTED
  local name=$1 file=$2 flags=$3 info dump
  info=$(assimp info "$file" $flags 2>&1) || { fail "$name: assimp cannot read $file"; echo "$info" | tail -5; return; }
  [ "$(mesh_line "$info" bark)" = "$4" ] || fail "$name: assimp bark mesh [$(mesh_line "$info" bark)], expected [$4]"
  [ "$(mesh_line "$info" leaves)" = "$5" ] || fail "$name: assimp leaf mesh [$(mesh_line "$info" leaves)], expected [$5]"
  grep -q "^Materials: *2$" <<<"$info" || grep -q "^Materials: *3$" <<<"$info" ||
    fail "$name: assimp finds no bark and leaf materials"
  dump=$(assimp dump "$file" "$WORK/$name.assxml" $flags >/dev/null 2>&1 && cat "$WORK/$name.assxml")
  for mesh in "${4%% *}" "${5%% *}"; do
    for attribute in Normals TextureCoords; do
      grep -q "<$attribute num=\"$mesh\"" <<<"$dump" || fail "$name: no $attribute for the mesh of $mesh vertices"
    done
  done
  rm -f "$WORK/$name.assxml"
  echo "$info"
}

for preset in oak birch beech spruce; do
  json="$WORK/$preset.json"
  mkdir -p "$WORK/obj-$preset"
  "$TREEGEN" --preset "$preset" --glb "$WORK/$preset.glb" --obj "$WORK/obj-$preset/$preset.obj" \
    --png "$WORK/$preset-render.png" --view demo --size "${SIZE}x$SIZE" >"$json" ||
    { fail "$preset: arbolith-treegen failed"; continue; }
  barkVertices=$(field barkVertexCount "$json")
  barkFaces=$(($(field barkIndexCount "$json") / 3))
  leafQuads=$(field leafQuadCount "$json")
  bark="$barkVertices $barkFaces" leaves="$((leafQuads * 4)) $((leafQuads * 2))"
  echo "$preset: bark $bark, leaves $leaves (vertices faces)"

  # The GLB as stored (no post-processing); the OBJ with identical vertices
  # joined, which gives back the indexed vertices the OBJ was written from.
  glbInfo=$(check_assimp "$preset-glb" "$WORK/$preset.glb" -r "$bark" "$leaves")
  grep -q "^Textures (embed.): *2$" <<<"$glbInfo" || fail "$preset: the GLB does not embed two textures"
  grep -q "<Colors num=\"$((leafQuads * 4))\"" < <(assimp dump "$WORK/$preset.glb" /dev/stdout -r 2>/dev/null) ||
    fail "$preset: assimp finds no leaf colours in the GLB"
  objInfo=$(check_assimp "$preset-obj" "$WORK/obj-$preset/$preset.obj" -jiv "$bark" "$leaves")
  for texture in $(sed -n "s/^ *'\\(.*\\.png\\)'$/\\1/p" <<<"$objInfo" | sort -u); do
    [ -f "$WORK/obj-$preset/$texture" ] || fail "$preset: the material library names $texture, which is not beside the OBJ"
  done
  [ "$(sed -n "s/^ *'\\(.*\\.png\\)'$/\\1/p" <<<"$objInfo" | sort -u | wc -l)" = 2 ] ||
    fail "$preset: assimp does not resolve the bark and leaf textures of the OBJ"

  reference=$("$STATS" "$WORK/$preset-render.png" 0 0 0)
  camera=$(node "$SOURCE_DIR/tests/export_tools/view_camera.js" "$WORK/$preset.glb" demo $SIZE $SIZE)
  for kind in glb obj; do
    model="$WORK/$preset.glb"
    [ $kind = obj ] && model="$WORK/obj-$preset/$preset.obj"
    picture="$WORK/$preset-f3d-$kind.png"
    # shellcheck disable=SC2086
    f3d --dry-run --quiet $camera --resolution=$SIZE,$SIZE --bg-color=0,0,0 --output="$picture" "$model" ||
      { fail "$preset: f3d cannot render the $kind"; continue; }
    seen=$("$STATS" "$picture" 0 0 0 "$WORK/$preset-render.png" 0 0 0) || { fail "$preset: no f3d picture"; continue; }
    echo "$preset $kind: f3d $seen"
    echo "$preset $kind: own $reference"
    check "$preset $kind overlap" "$(stat_of overlap "$seen")" $MIN_OVERLAP 1
    coverage=$(awk -v a="$(stat_of tree "$seen")" -v b="$(stat_of tree "$reference")" 'BEGIN { printf "%.4f", b ? a / b : 0 }')
    check "$preset $kind coverage" "$coverage" $MIN_COVERAGE $MAX_COVERAGE
    leafShare=$(stat_of leafShare "$seen")
    difference=$(awk -v a="$leafShare" -v b="$(stat_of leafShare "$reference")" 'BEGIN { d = a - b; printf "%.4f", d < 0 ? -d : d }')
    check "$preset $kind leaf share difference" "$difference" 0 $LEAF_SHARE_DIFF
    check "$preset $kind leaf share" "$leafShare" $MIN_LEAF_SHARE 1
    barkShare=$(awk -v a="$(stat_of bark "$seen")" -v b="$(stat_of tree "$seen")" 'BEGIN { printf "%.4f", b ? a / b : 0 }')
    check "$preset $kind bark share" "$barkShare" $MIN_BARK_SHARE 1
  done
done

# The validator over the four species and a tree of growth time 0.
"$TREEGEN" --preset oak --growth-time 0 --glb "$WORK/zero.glb" >/dev/null || fail "growth time 0: arbolith-treegen failed"
node "$SOURCE_DIR/tests/export_tools/validate_gltf.js" "$WORK"/{oak,birch,beech,spruce,zero}.glb ||
  fail "the glTF validator reports errors or warnings"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all export checks passed"
