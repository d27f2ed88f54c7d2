# Cross-builds for 32-bit Windows with Debian's mingw-w64 (the -posix thread
# model, which std::thread needs).
#
# -msse2 -mfpmath=sse is a build requirement of the bit-exact contracts (tree
# growth, the random sequences, the tree digests): with the x87 unit the
# intermediate results carry extended precision and the floats differ from
# every other build.
set(ARBOLITH_MINGW_TRIPLET i686-w64-mingw32)
set(ARBOLITH_MINGW_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
