# The platform the build is for, chosen here once from the toolchain: windows (mingw-w64), web
# (emscripten) or linux. What differs between them is the table below; the rest of the build
# reads the settings made from it instead of asking the toolchain again:
#   VELQUOR_DEFAULT_BACKEND     the backend a build without VELQUOR_BACKEND gets
#   VELQUOR_SYSTEM              the folder of the system services (src/system/<name>), also
#                               naming the music library's regular-file test (regular_file_<name>)
#   VELQUOR_SYSTEM_LIBRARIES    what the core links for those services
#   VELQUOR_LIBRARY_KIND        SHARED: the music library is a file the intro carries and loads;
#                               STATIC: it is linked in (a page loads no libraries)
#   VELQUOR_PACK_PAYLOADS       whether the carried payloads are packed with zlib (Debian's
#                               emscripten offers zlib only as a download at build time)
#   VELQUOR_MUSIC_OUTPUT_SOURCES, VELQUOR_MUSIC_OUTPUT_LIBRARIES   the sound output (music/output)
include(${CMAKE_CURRENT_LIST_DIR}/table_rows.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)

if(WIN32)
  set(VELQUOR_PLATFORM windows)
elseif(EMSCRIPTEN)
  set(VELQUOR_PLATFORM web)
else()
  set(VELQUOR_PLATFORM linux)
endif()

# platform | default backend | system | library kind | packed | sound output | its libraries
set(platforms
  "windows|win32|windows|SHARED|ON|threads_win32.cpp waveout_output.cpp|winmm"
  "web|web|posix|STATIC|OFF|threads_web.cpp web_output.cpp|"
  "linux|sdl|posix|SHARED|ON|threads_sdl.cpp sdl_output.cpp|SDL2::SDL2")
list(FILTER platforms INCLUDE REGEX "^${VELQUOR_PLATFORM}\\|")
velquor_read_row("${platforms}" platform VELQUOR_DEFAULT_BACKEND VELQUOR_SYSTEM
                 VELQUOR_LIBRARY_KIND VELQUOR_PACK_PAYLOADS VELQUOR_MUSIC_OUTPUT_SOURCES
                 VELQUOR_MUSIC_OUTPUT_LIBRARIES)
separate_arguments(VELQUOR_MUSIC_OUTPUT_SOURCES)
if(VELQUOR_MUSIC_OUTPUT_LIBRARIES STREQUAL "SDL2::SDL2")
  find_package(SDL2 REQUIRED)
endif()
# The POSIX services load libraries through the dynamic loader.
if(VELQUOR_SYSTEM STREQUAL posix)
  set(VELQUOR_SYSTEM_LIBRARIES ${CMAKE_DL_LIBS})
endif()
# zlib goes inside a Windows program: a Windows intro imports system libraries only.
if(VELQUOR_PLATFORM STREQUAL windows)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
