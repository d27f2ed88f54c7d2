# arbolith_embed_resource(<target> NAME <number> TYPE <number> FILE <path>)
#
# Builds the file into <target> as a module resource with the given name and
# type numbers. On Windows it becomes a real resource of the module, compiled
# by the resource compiler (windres). Elsewhere, at build time the file's bytes become a generated source that
# registers them with VyFileEngine when the module is loaded, so
# VyFile::OpenResource finds them in the module that contains them (a null
# module handle means the executable).
#
# The same file runs in script mode (cmake -P) to generate that source.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: INPUT, OUTPUT, NAME, TYPE, SYMBOL are set with -D.
  file(READ "${INPUT}" content HEX)
  string(LENGTH "${content}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
  if(size EQUAL 0)
    set(bytes "0")
  endif()
  file(WRITE "${OUTPUT}.part"
"// Generated from ${INPUT}; do not edit.
#include <VyFileEngine/VyResource.h>

namespace {

// Writable, so that VyFile::CloseFile can store content into the resource.
unsigned char ${SYMBOL}[] = {
    ${bytes}
};

struct ${SYMBOL}_registration {
    ${SYMBOL}_registration() {
        VyFE_RegisterResource(${SYMBOL}, ${NAME}u, ${TYPE}u, ${SYMBOL}, ${size}u);
    }
} ${SYMBOL}_registered;

}  // namespace
")
  file(RENAME "${OUTPUT}.part" "${OUTPUT}")
  return()
endif()

set(ARBOLITH_EMBED_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(arbolith_embed_resource target)
  cmake_parse_arguments(ARG "" "NAME;TYPE;FILE" "" ${ARGN})
  if(NOT DEFINED ARG_NAME OR NOT DEFINED ARG_TYPE OR NOT DEFINED ARG_FILE)
    message(FATAL_ERROR "arbolith_embed_resource: NAME, TYPE and FILE are required")
  endif()
  get_filename_component(input "${ARG_FILE}" ABSOLUTE)
  set(symbol "vyfe_resource_${ARG_NAME}_${ARG_TYPE}")
  if(WIN32)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}_${ARG_NAME}_${ARG_TYPE}.rc")
    file(WRITE "${script}.part" "${ARG_NAME} ${ARG_TYPE} \"${input}\"\n")
    configure_file("${script}.part" "${script}" COPYONLY)
    set_source_files_properties("${script}" PROPERTIES OBJECT_DEPENDS "${input}")
    target_sources(${target} PRIVATE "${script}")
    return()
  endif()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}_${ARG_NAME}_${ARG_TYPE}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/embedded"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAME=${ARG_NAME}
            -DTYPE=${ARG_TYPE} -DSYMBOL=${symbol} -P ${ARBOLITH_EMBED_RESOURCE_SCRIPT}
    DEPENDS "${input}" ${ARBOLITH_EMBED_RESOURCE_SCRIPT}
    COMMENT "Embedding ${ARG_FILE} as resource ${ARG_NAME} of type ${ARG_TYPE}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
