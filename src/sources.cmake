# The core's sources, written once and named by what they make: the core's own target (here)
# and the tools, tests and fuzz targets built apart that take a part of it include this file.
set(velquor_src ${CMAKE_CURRENT_LIST_DIR})
# What reads a stored picture, alone (the build's asset check, the icon maker, the fuzzer).
set(VELQUOR_PICTURE_READER_SOURCES ${velquor_src}/dx/dib.cpp ${velquor_src}/base/status.cpp)
# A surface and what it draws with, alone (the surface's one-lane test).
set(VELQUOR_SURFACE_SOURCES
  ${velquor_src}/dx/surface.cpp ${velquor_src}/forms/canvas.cpp ${velquor_src}/base/status.cpp)
set(VELQUOR_CORE_SOURCES
  ${velquor_src}/forms/application.cpp
  ${velquor_src}/forms/form.cpp
  ${velquor_src}/dx/display_mode.cpp
  ${velquor_src}/dx/dxdraw.cpp
  ${velquor_src}/dx/dxtimer.cpp
  ${velquor_src}/dx/imagelist.cpp
  ${velquor_src}/intro/announcement.cpp
  ${velquor_src}/intro/music_player.cpp
  ${velquor_src}/intro/music_binding.cpp
  ${velquor_src}/intro/frame_loop.cpp
  ${velquor_src}/intro/display_switch.cpp
  ${velquor_src}/intro/first_line.cpp
  ${velquor_src}/intro/sheet_cutter.cpp
  ${velquor_src}/intro/main_unit.cpp
  ${velquor_src}/intro/payloads.cpp
  ${velquor_src}/intro/program.cpp
  ${velquor_src}/intro/raster_wave.cpp
  ${velquor_src}/intro/scroller.cpp
  ${velquor_src}/intro/wave_tables.cpp
  ${VELQUOR_PICTURE_READER_SOURCES}
  ${VELQUOR_SURFACE_SOURCES})
list(REMOVE_DUPLICATES VELQUOR_CORE_SOURCES)
