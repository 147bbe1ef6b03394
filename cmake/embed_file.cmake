# cmake -DINPUT=file -DNAME=name -DOUTPUT=file.cpp -DSYMBOL=symbol [-DPACKED=file] -P embed_file.cmake
# Writes INPUT's bytes as a constant array, or with PACKED the stream of that file (INPUT packed:
# the form it was packed in, one byte, then the stream), with the array's size, INPUT's own and
# the form (0, as it is, where not packed); NAME is what the generated file says it came from.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "velquor: ${NAME}: file not found")
endif()
file(SIZE "${INPUT}" plain_size)
if(plain_size EQUAL 0)
  message(FATAL_ERROR "velquor: ${NAME}: file is empty")
endif()
set(carried "${INPUT}")
set(form "")
set(packed_form 0)
set(skipped 0)
if(DEFINED PACKED)
  set(carried "${PACKED}")
  set(form ", packed with zlib")
  file(READ "${carried}" packed_form_hex LIMIT 1 HEX)
  math(EXPR packed_form "0x${packed_form_hex}")
  set(skipped 1)
endif()
file(READ "${carried}" hex OFFSET ${skipped} HEX)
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
  "extern const unsigned char ${SYMBOL}_form;\n"
  "const unsigned char ${SYMBOL}[${length}] = {\n${bytes}};\n"
  "const unsigned ${SYMBOL}_size = ${length};\n"
  "const unsigned ${SYMBOL}_plain_size = ${plain_size};\n"
  "const unsigned char ${SYMBOL}_form = ${packed_form};\n")
file(RENAME "${temporary}" "${OUTPUT}")
