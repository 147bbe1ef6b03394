# cmake -DINPUT=file -DNAME=name -DOUTPUT=file.cpp -DSYMBOL=symbol -P embed_file.cmake
# Writes INPUT's bytes as a constant array; NAME is what the generated file says it came from.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "velquor: ${NAME}: file not found")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR length "${hex_length} / 2")
if(length EQUAL 0)
  message(FATAL_ERROR "velquor: ${NAME}: file is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
string(RANDOM LENGTH 8 suffix)
set(temporary "${OUTPUT}.${suffix}.tmp")
file(WRITE "${temporary}"
  "// Generated from ${NAME}; do not edit.\n"
  "extern const unsigned char ${SYMBOL}[${length}];\n"
  "extern const int ${SYMBOL}_highest_index;\n"
  "const unsigned char ${SYMBOL}[${length}] = {\n${bytes}};\n"
  "const int ${SYMBOL}_highest_index = ${length} - 1;\n")
file(RENAME "${temporary}" "${OUTPUT}")
