# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the -posix thread
# model, which std::thread needs). x86-64 computes with SSE2 already.
set(ARBOLITH_MINGW_TRIPLET x86_64-w64-mingw32)
set(ARBOLITH_MINGW_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
