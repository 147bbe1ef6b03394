# cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -DCHECK=kind -P embed_file.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check_asset.cmake)
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "velquor: ${INPUT}: file not found")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR length "${hex_length} / 2")
velquor_check_asset("${INPUT}" "${CHECK}" "${hex}" ${length})
if(length EQUAL 0)
  message(FATAL_ERROR "velquor: ${INPUT}: file is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
string(RANDOM LENGTH 8 suffix)
set(temporary "${OUTPUT}.${suffix}.tmp")
file(WRITE "${temporary}"
  "// Generated from ${INPUT}; do not edit.\n"
  "extern const unsigned char ${SYMBOL}[${length}];\n"
  "extern const int ${SYMBOL}_highest_index;\n"
  "const unsigned char ${SYMBOL}[${length}] = {\n${bytes}};\n"
  "const int ${SYMBOL}_highest_index = ${length} - 1;\n")
file(RENAME "${temporary}" "${OUTPUT}")
