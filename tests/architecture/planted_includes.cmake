# cmake -DROOT=<source tree> -DWORK=<scratch folder> -P planted_includes.cmake
# The include walls catch a breach: each row plants one forbidden include into a copy of the
# rooms and expects the build's check (cmake/include_walls.cmake) to name it; the copy as it is
# must pass.
cmake_minimum_required(VERSION 3.25)

include(${ROOT}/cmake/table_rows.cmake)
set(rows
  "src/system/services.h|#include \"intro/program.h\"|src/system may not reach src/intro"
  "backends/sdl/sdl_host.cpp|#include \"win32_host.h\"|backends/sdl may not reach backends/win32"
  "backends/web/canvas.cpp|#include <sdl_host.h>|backends/web may not reach backends/sdl"
  "music/core/player.cpp|#include \"../../src/intro/program.h\"|music/core may not reach src/intro"
  "music/api/library.cpp|#include \"intro/music_binding.h\"|music/api may not reach src/intro"
  "src/intro/frame_loop.cpp|#include \"sdl_host.h\"|src/intro may not reach backends/sdl"
  "src/forms/form.cpp|#include \"dx/surface.h\"|src/forms may not reach src/dx")

function(fresh_copy)
  file(REMOVE_RECURSE "${WORK}")
  foreach(part src backends music)
    file(COPY "${ROOT}/${part}" DESTINATION "${WORK}")
  endforeach()
endfunction()

function(check_copy out_result out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${ROOT}/cmake/include_walls.cmake
                  RESULT_VARIABLE result ERROR_VARIABLE text OUTPUT_QUIET)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")
fresh_copy()
check_copy(result text)
if(NOT result EQUAL 0)
  string(APPEND failures "  the unchanged copy fails: ${text}\n")
endif()
foreach(row IN LISTS rows)
  velquor_read_row("${row}" file include expected)
  fresh_copy()
  file(APPEND "${WORK}/${file}" "\n${include}\n")
  check_copy(result text)
  string(FIND "${text}" "${expected}" found)
  if(result EQUAL 0 OR found EQUAL -1)
    string(APPEND failures "  ${file} with ${include}: not told \"${expected}\" (${text})\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "Planted includes:\n${failures}")
endif()
list(LENGTH rows count)
message("each of the ${count} planted includes fails the check")
