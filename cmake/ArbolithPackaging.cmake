# Debian packages (cpack -G DEB in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr and -DCMAKE_BUILD_TYPE=Release):
#   libvyfileengine1     the run-time library          (component runtime)
#   libvyfileengine-dev  headers, CMake package, .pc   (component dev)
#   arbolith             the demo with its textures, arbolith-treegen, vyarc
#                        (component programs, the default component)
set(ARBOLITH_MAINTAINER "Arbolith maintainers <maintainers@users.noreply.c-seed-d8e99b07.example>"
  CACHE STRING "Maintainer field of the Debian packages")
set(ARBOLITH_DEB_LIBRARY libvyfileengine1)
set(ARBOLITH_DEB_DEV libvyfileengine-dev)
set(ARBOLITH_DEB_PROGRAMS arbolith)

# Every package carries the copyright file and the changelog in its doc
# folder; the changelog is compressed without a time stamp, as Debian wants.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(arbolith_package_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
foreach(pair "runtime;${ARBOLITH_DEB_LIBRARY}" "dev;${ARBOLITH_DEB_DEV}" "programs;${ARBOLITH_DEB_PROGRAMS}")
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arbolith)
set(CPACK_PACKAGE_VENDOR "Arbolith maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ARBOLITH_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev programs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ARBOLITH_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE arbolith)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/fileengine)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ARBOLITH_DEB_LIBRARY})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The loader cache is refreshed through dpkg's ldconfig trigger. CPack would
# call ldconfig from generated maintainer scripts unless the package brings
# its own (which do nothing).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/libvyfileengine1/triggers
  ${PROJECT_SOURCE_DIR}/packaging/libvyfileengine1/postinst
  ${PROJECT_SOURCE_DIR}/packaging/libvyfileengine1/postrm)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "file library of virtual files, archives and coders
VyFileEngine gives programs one file object over disk files, memory
blocks, windows onto other files and objects stored in archives. It reads
and writes archives of named directories and objects, stored plain,
Huffman or LZJ coded and optionally encrypted under a password, and
compressed single files, and offers the coders, hashes and a random
source on their own.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${ARBOLITH_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${ARBOLITH_DEB_LIBRARY} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "file library of virtual files, archives and coders - development files
VyFileEngine gives programs one file object over disk files, memory
blocks, windows onto other files and objects stored in archives, with
archives, compressed single files, coders, hashes and a random source.
.
This package holds the headers, the CMake package VyFileEngine
(find_package(VyFileEngine), target VyFileEngine::VyFileEngine) and the
pkg-config file VyFileEngine.pc.")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${ARBOLITH_DEB_PROGRAMS})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "${ARBOLITH_DEB_LIBRARY} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "OpenGL demo growing four trees, with tree and archive tools
Arbolith opens the window Sylvanor and grows an oak, a birch, a beech
and a spruce, each with its own bark and leaf textures; fly around them
with w, a, s, d and the arrow keys, and close with Esc.
.
arbolith-treegen grows one tree without a window and writes it as a
Wavefront OBJ; vyarc packs, lists and unpacks VyFileEngine archives and
compressed files and runs the coders on plain files.")

include(CPack)
