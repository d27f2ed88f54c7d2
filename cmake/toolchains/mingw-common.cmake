# Shared part of the mingw-w64 toolchain files; ARBOLITH_MINGW_TRIPLET and
# ARBOLITH_MINGW_FLAGS are set by the including file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ARBOLITH_MINGW_TRIPLET})
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${ARBOLITH_MINGW_TRIPLET}")

set(CMAKE_C_COMPILER ${ARBOLITH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ARBOLITH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ARBOLITH_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ARBOLITH_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ARBOLITH_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

set(CMAKE_C_FLAGS_INIT "${ARBOLITH_MINGW_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${ARBOLITH_MINGW_FLAGS}")
# The C++ runtime and the thread library are linked in, so the programs and
# the DLL need nothing but system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# zlib from Debian's mingw-w64 package, linked in rather than as zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# Libraries built for this target (GoogleTest, freeglut, GLEW) are looked for
# in the compiler's own root and in ARBOLITH_WINDOWS_DEPS, the prefix where
# scripts/windows-deps-build installs them.
set(CMAKE_FIND_ROOT_PATH /usr/${ARBOLITH_MINGW_TRIPLET} ${ARBOLITH_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine.
find_program(ARBOLITH_WINE NAMES wine)
if(ARBOLITH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARBOLITH_WINE})
endif()
