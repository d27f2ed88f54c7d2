# Script mode (cmake -P): turns the species bitmaps into one C++ source, so
# that arbolith-treegen carries the demo's textures and needs no asset folder.
#   -DOUTPUT=<file.cpp> -DINPUTS=<bmp;bmp;...>
set(body "// Generated from assets/textures by EmbedTextures.cmake; do not edit.\n#include \"tools/treegen/EmbeddedTextures.h\"\n\nnamespace {\n")
set(table "")
foreach(input ${INPUTS})
  get_filename_component(name ${input} NAME_WE)
  file(READ "${input}" content HEX)
  string(LENGTH "${content}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char k${name}[] = {\n${bytes}};\n")
  string(APPEND table "    {\"${name}\", k${name}, ${size}u},\n")
endforeach()
string(APPEND body "}  // namespace\n\nconst EmbeddedFile kEmbeddedTextures[] = {\n${table}};\nconst unsigned kEmbeddedTextureCount = sizeof kEmbeddedTextures / sizeof kEmbeddedTextures[0];\n")
file(WRITE "${OUTPUT}.part" "${body}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
