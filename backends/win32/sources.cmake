# The Win32 backend's own sources, written once: its library (here) and the Windows program that
# tests it under Wine (tests/windows/unit) include this file.
set(velquor_win32_dir ${CMAKE_CURRENT_LIST_DIR})
set(VELQUOR_WIN32_BACKEND_SOURCES
  ${velquor_win32_dir}/application_window.cpp
  ${velquor_win32_dir}/direct_draw_device.cpp
  ${velquor_win32_dir}/pixel_converter.cpp
  ${velquor_win32_dir}/win32_host.cpp
  ${velquor_win32_dir}/win32_window.cpp)
