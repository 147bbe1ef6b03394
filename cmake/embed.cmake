# Turns a file into a constant byte array with its exact length, at build time, on any host:
# the conversion runs as a CMake script, so cross builds need no tool built for the host.
#   velquor_embed(OUTPUT file.cpp INPUT file SYMBOL name [DEPENDS target] [CHECK kind])
function(velquor_embed)
  cmake_parse_arguments(E "" "OUTPUT;INPUT;SYMBOL;CHECK" "DEPENDS" ${ARGN})
  if(NOT E_CHECK)
    set(E_CHECK none)
  endif()
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${E_INPUT} -DOUTPUT=${E_OUTPUT} -DSYMBOL=${E_SYMBOL}
            -DCHECK=${E_CHECK} -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${E_INPUT} ${E_DEPENDS} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
            ${CMAKE_SOURCE_DIR}/cmake/check_asset.cmake
    COMMENT "Embedding ${E_INPUT} as ${E_SYMBOL}"
    VERBATIM)
endfunction()
