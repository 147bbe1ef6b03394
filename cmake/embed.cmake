# Turns a file into a constant byte array with its exact length, at build time, on any host:
# the conversion runs as a CMake script, so cross builds need no tool built for the host.
#
#   velquor_embed_asset(OUTPUT file.cpp INPUT file SYMBOL name KIND logo|badge|font|module)
# A file a group may swap in. The build checks it first with the intro's own picture reader or
# the music library's own module loader (tools/asset_check, built for the build machine), so
# a file the build accepts is one the intro shows or plays. A missing file stops the configure
# step with a message naming it. The file is copied into the build tree when CMake configures,
# which also makes a later change or removal re-run the configure step, and lets the path hold
# characters (such as ';') that make-files cannot name.
#
#   velquor_embed_library(OUTPUT file.cpp TARGET target SYMBOL name)
# The file a shared-library target of this build makes.
#
#   velquor_embed_file(OUTPUT file.cpp INPUT file SYMBOL name)
# A file of the source tree, as it is.
#
# Each array holds its file packed into one zlib stream (tools/pack, written by zopfli),
# which the intro unpacks in memory at start (src/intro/payloads.h), with the file's own size
# and the form it was packed in (src/intro/packed_form.h) beside it. The browser page alone carries its files as they are: Debian's emscripten offers
# zlib only as a download at build time, and the page's size is not budgeted
# (src/intro/payload_stored.cpp).
include(${CMAKE_CURRENT_LIST_DIR}/host_tool.cmake)


function(_velquor_embed_command output input name symbol comment)
  set(packing "")
  set(packed_argument "")
  if(VELQUOR_PACK_PAYLOADS)
    velquor_host_tool(pack pack)
    set(packed ${output}.z)
    get_filename_component(directory ${output} DIRECTORY)
    set(packing COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
                COMMAND ${pack} ${input} ${packed} DEPENDS velquor_pack_tool ${pack})
    set(packed_argument -DPACKED=${packed})
  endif()
  add_custom_command(
    OUTPUT ${output}
    ${ARGN}
    ${packing}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DNAME=${name} -DOUTPUT=${output}
            -DSYMBOL=${symbol} ${packed_argument} -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "${comment}"
    VERBATIM)
endfunction()

function(velquor_embed_asset)
  # PARSE_ARGV keeps a ';' inside a path.
  cmake_parse_arguments(PARSE_ARGV 0 E "" "OUTPUT;INPUT;SYMBOL;KIND" "")
  cmake_path(ABSOLUTE_PATH E_INPUT BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
  if(NOT EXISTS "${E_INPUT}" OR IS_DIRECTORY "${E_INPUT}")
    message(FATAL_ERROR "velquor: ${E_INPUT}: file not found (the ${E_KIND} to embed)")
  endif()
  velquor_host_tool(asset_check asset_check)
  get_filename_component(output_name "${E_OUTPUT}" NAME_WE)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/embedded/${output_name}.${E_KIND})
  configure_file("${E_INPUT}" ${copy} COPYONLY)
  # Commands take a ';' only in this form.
  string(REPLACE ";" "$<SEMICOLON>" name "${E_INPUT}")
  _velquor_embed_command(${E_OUTPUT} ${copy} "${name}" ${E_SYMBOL}
    "Checking and embedding ${E_INPUT} as ${E_SYMBOL}"
    COMMAND ${asset_check} ${E_KIND} ${copy} "${name}"
    DEPENDS velquor_asset_check_tool ${asset_check})
endfunction()

function(velquor_embed_library)
  cmake_parse_arguments(E "" "OUTPUT;TARGET;SYMBOL" "" ${ARGN})
  # The build log names the file; a comment cannot hold the generator expression for it.
  get_target_property(prefix ${E_TARGET} PREFIX)
  get_target_property(base ${E_TARGET} OUTPUT_NAME)
  get_target_property(suffix ${E_TARGET} SUFFIX)
  if(prefix STREQUAL "prefix-NOTFOUND")
    set(prefix ${CMAKE_SHARED_LIBRARY_PREFIX})
  endif()
  if(NOT base)
    set(base ${E_TARGET})
  endif()
  if(NOT suffix)
    set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  _velquor_embed_command(${E_OUTPUT} $<TARGET_FILE:${E_TARGET}> ${prefix}${base}${suffix}
    ${E_SYMBOL} "Embedding ${prefix}${base}${suffix} as ${E_SYMBOL}"
    DEPENDS ${E_TARGET})
endfunction()

function(velquor_embed_file)
  cmake_parse_arguments(E "" "OUTPUT;INPUT;SYMBOL" "" ${ARGN})
  _velquor_embed_command(${E_OUTPUT} ${E_INPUT} ${E_INPUT} ${E_SYMBOL}
    "Embedding ${E_INPUT} as ${E_SYMBOL}")
endfunction()
