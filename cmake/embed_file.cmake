# cmake -DINPUT=file -DNAME=name -DOUTPUT=file.cpp -DSYMBOL=symbol [-DPACKED=file] -P embed_file.cmake
# Writes INPUT's bytes as a constant array, or with PACKED the bytes of that file (INPUT packed),
# with the array's size and INPUT's own; NAME is what the generated file says it came from.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "velquor: ${NAME}: file not found")
endif()
file(SIZE "${INPUT}" plain_size)
if(plain_size EQUAL 0)
  message(FATAL_ERROR "velquor: ${NAME}: file is empty")
endif()
set(carried "${INPUT}")
set(form "")
if(DEFINED PACKED)
  set(carried "${PACKED}")
  set(form ", packed with zlib")
endif()
file(READ "${carried}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR length "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
string(RANDOM LENGTH 8 suffix)
set(temporary "${OUTPUT}.${suffix}.tmp")
file(WRITE "${temporary}"
  "// Generated from ${NAME}${form}; do not edit.\n"
  "extern const unsigned char ${SYMBOL}[${length}];\n"
  "extern const unsigned ${SYMBOL}_size;\n"
  "extern const unsigned ${SYMBOL}_plain_size;\n"
  "const unsigned char ${SYMBOL}[${length}] = {\n${bytes}};\n"
  "const unsigned ${SYMBOL}_size = ${length};\n"
  "const unsigned ${SYMBOL}_plain_size = ${plain_size};\n")
file(RENAME "${temporary}" "${OUTPUT}")
