# Installs VyFileEngine and vyarc from the build tree into PREFIX, so the
# tests run the command as installed (bin/vyarc finding lib/ by its RPATH).
#   cmake -DBINARY_DIR=<build> -DPREFIX=<stage> -P install_vyarc.cmake
file(REMOVE_RECURSE ${PREFIX})
foreach(part fileengine tools/vyarc)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${PREFIX} -P ${BINARY_DIR}/${part}/cmake_install.cmake
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing ${part} failed: ${result}")
  endif()
endforeach()
if(NOT EXISTS ${PREFIX}/bin/vyarc)
  message(FATAL_ERROR "no ${PREFIX}/bin/vyarc after installing")
endif()
