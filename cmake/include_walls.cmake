# cmake -DROOT=<source tree> -P include_walls.cmake
# The walls between the rooms of the tree, as includes cross them. Every source and header in
# src/, backends/ and music/ is read; each include that names a file of the tree (found beside
# the including file first, then in any room, as any include path might) must land in the
# including file's own room or in one the table below lets it reach. The build runs this on
# every change, in every preset, so a forbidden include fails the build whatever the platform.
#
# A room is a folder: src/<part>, backends/<backend>, music/<part>.
cmake_minimum_required(VERSION 3.25)

set(reaches_src/base "")
set(reaches_src/platform src/base)
set(reaches_src/system src/base)
set(reaches_src/forms src/base src/platform)
set(reaches_src/dx src/base src/platform src/forms)
set(reaches_src/intro src/base src/platform src/system src/forms src/dx music/include)
# The backends stand on the whole core and the library's C interface; the page also on the
# headless host it drives. No other backend.
set(core_rooms src/base src/platform src/system src/forms src/dx src/intro music/include)
set(reaches_backends/headless ${core_rooms})
set(reaches_backends/sdl ${core_rooms})
set(reaches_backends/win32 ${core_rooms})
set(reaches_backends/web ${core_rooms} backends/headless)
# The music library never reaches the intro; its entry points stand on the parts below them.
set(reaches_music/include "")
set(reaches_music/core "")
set(reaches_music/output "")
set(reaches_music/api music/include music/core music/output)

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}/src")
  message(FATAL_ERROR "ROOT must name the source tree")
endif()

# The room of a path inside ROOT; empty outside every room.
function(room_of path out)
  file(RELATIVE_PATH relative "${ROOT}" "${path}")
  set(room "")
  if(relative MATCHES "^(src|backends|music)/([^/]+)/")
    set(room "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
  endif()
  set(${out} "${room}" PARENT_SCOPE)
endfunction()

file(GLOB room_dirs LIST_DIRECTORIES true "${ROOT}/src/*" "${ROOT}/backends/*" "${ROOT}/music/*")
set(search_roots "${ROOT}/src")
foreach(directory IN LISTS room_dirs)
  room_of("${directory}/x" room)
  if(IS_DIRECTORY "${directory}" AND NOT room MATCHES "^src/")
    list(APPEND search_roots "${directory}")
  endif()
  if(IS_DIRECTORY "${directory}" AND NOT DEFINED reaches_${room})
    message(FATAL_ERROR "${room} is a room the walls do not know: say what it may reach")
  endif()
endforeach()

file(GLOB_RECURSE sources "${ROOT}/src/*.[ch]" "${ROOT}/src/*.[ch]pp" "${ROOT}/backends/*.[ch]"
     "${ROOT}/backends/*.[ch]pp" "${ROOT}/music/*.[ch]" "${ROOT}/music/*.[ch]pp")
set(breaches "")
foreach(source IN LISTS sources)
  room_of("${source}" room)
  get_filename_component(here "${source}" DIRECTORY)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\1;\\2" parts
           "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 name)
    set(candidates "")
    if(quote STREQUAL "\"")
      list(APPEND candidates "${here}")
    endif()
    list(APPEND candidates ${search_roots})
    set(target "")
    foreach(directory IN LISTS candidates)
      cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${directory}" NORMALIZE OUTPUT_VARIABLE path)
      if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
        set(target "${path}")
        break()
      endif()
    endforeach()
    if(NOT target)
      continue()
    endif()
    room_of("${target}" target_room)
    if(target_room STREQUAL room OR target_room IN_LIST reaches_${room})
      continue()
    endif()
    file(RELATIVE_PATH where "${ROOT}" "${source}")
    if(NOT target_room)
      set(target_room "outside the rooms")
    endif()
    string(APPEND breaches "  ${where} includes ${name}: ${room} may not reach ${target_room}\n")
  endforeach()
endforeach()
if(breaches)
  message(FATAL_ERROR "Includes across a wall:\n${breaches}")
endif()
