# cmake -DTOOL=... -DSOURCES=dir -DWORK=dir -P refuse_broken_sources.cmake
# Breaks the picture sources one way at a time and checks that the assetmaker refuses each,
# names the file and line to fix, and writes no bitmap at all.

set(failures "")

# Copies the sources into WORK, replaces the first `from` in `file` by `to`, runs the tool and
# expects it to fail with a message matching `expected`.
function(expect_refusal file from to expected)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/out")
  foreach(source logo.txt badge.txt font.txt)
    configure_file("${SOURCES}/${source}" "${WORK}/${source}" COPYONLY)
  endforeach()
  file(READ "${WORK}/${file}" text)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "test case for ${file}: \"${from}\" is not in the source any more")
  endif()
  string(LENGTH "${from}" from_length)
  string(SUBSTRING "${text}" 0 ${at} before)
  math(EXPR rest_at "${at} + ${from_length}")
  string(SUBSTRING "${text}" ${rest_at} -1 after)
  file(WRITE "${WORK}/${file}" "${before}${to}${after}")

  execute_process(COMMAND "${TOOL}" "${WORK}" "${WORK}/out"
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  file(GLOB written "${WORK}/out/*")
  if(result EQUAL 0)
    set(problem "was accepted")
  elseif(NOT error MATCHES "${expected}")
    set(problem "gave \"${error}\", expected a match for \"${expected}\"")
  elseif(written)
    set(problem "was refused but still wrote ${written}")
  endif()
  if(problem)
    set(failures "${failures}\n  ${file} with \"${from}\" -> \"${to}\" ${problem}" PARENT_SCOPE)
  endif()
endfunction()

expect_refusal(logo.txt "shade 34 30 74" "shade 7 3 7"
               "logo.txt:[0-9]+: shade 7 3 7 is so dark .* transparent black")
expect_refusal(logo.txt "shade 34 30 74\n" ""
               "logo.txt: the logo needs 15 shades, found 14")
expect_refusal(logo.txt "shade 250 238 255" "shade 250 238"
               "logo.txt:[0-9]+: a shade is three numbers")
expect_refusal(logo.txt "shade 250 238 255" "shade 250 238 256"
               "logo.txt:[0-9]+: blue must be a whole number from 0 to 255, not \"256\"")
expect_refusal(logo.txt "cell 4" "cell 5" "logo.txt: the letters .* take [0-9]+ x [0-9]+ pixels")
expect_refusal(logo.txt "bevel 3" "bevel 3\nbevel 2" "logo.txt:[0-9]+: \"bevel\" is given twice")
expect_refusal(logo.txt "lean 20" "tilt 20" "logo.txt:[0-9]+: unknown line \"tilt 20\"")
expect_refusal(logo.txt "\nart\n###" "\nart\n####" "logo.txt:[0-9]+: art row is [0-9]+ blocks wide")
expect_refusal(logo.txt "9##1..3##7" "9##1..x##7" "logo.txt:[0-9]+: column 7: 'x' is not a block")
expect_refusal(badge.txt "pixels.\n#" "pixels.\n" "badge.txt:[0-9]+: the badge row 1 has 49 pixels; it needs 50")
expect_refusal(badge.txt "#......#" "#......o" "badge.txt:[0-9]+: column 8: 'o' is not a pixel")
expect_refusal(badge.txt "#\n#......#...#" "#\n;#......#...#"
               "badge.txt: the badge needs exactly 9 rows of pixels, found 8")
expect_refusal(font.txt "glyph b" "glyph c" "font.txt:[0-9]+: expected \"glyph b\", found \"glyph c\"")
expect_refusal(font.txt "glyph a\n.#####." "glyph a\n.####"
               "font.txt:[0-9]+: glyph 'a' row 1 has 5 pixels; it needs 7")
expect_refusal(font.txt "glyph -\n" "glyph -\n.......\n"
               "font.txt:[0-9]+: unexpected text after the last glyph")

file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "broken sources not refused as they should be:${failures}")
endif()
