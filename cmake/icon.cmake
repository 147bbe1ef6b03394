# The program's icon, drawn at build time from the first letter of the logo the build embeds
# (VELQUOR_LOGO, so a group's own logo gives its own icon) by tools/iconmaker, which is built
# with the build machine's own compiler, also in cross builds.
#
# Target velquor_icon makes, in VELQUOR_ICON_DIR, velquor-16.png, velquor-32.png and
# velquor-48.png and velquor.ico (the three sizes); a target that uses them depends on it.
include(${CMAKE_CURRENT_LIST_DIR}/host_tool.cmake)

set(VELQUOR_ICON_DIR ${CMAKE_BINARY_DIR}/icon)
velquor_host_tool(iconmaker _velquor_iconmaker)

function(_velquor_icon_rule)
  # A copy in the build tree, as the embedded assets have: a path with a ';' stays usable.
  cmake_path(ABSOLUTE_PATH VELQUOR_LOGO BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE logo)
  if(NOT EXISTS "${logo}" OR IS_DIRECTORY "${logo}")
    message(FATAL_ERROR "velquor: ${logo}: file not found (the logo to draw the icon from)")
  endif()
  set(copy ${VELQUOR_ICON_DIR}/logo.bmp)
  configure_file("${logo}" ${copy} COPYONLY)
  string(REPLACE ";" "$<SEMICOLON>" name "${logo}")
  set(outputs)
  foreach(side 16 32 48)
    list(APPEND outputs ${VELQUOR_ICON_DIR}/velquor-${side}.png)
  endforeach()
  list(APPEND outputs ${VELQUOR_ICON_DIR}/velquor.ico)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${_velquor_iconmaker} ${copy} ${VELQUOR_ICON_DIR} "${name}"
    DEPENDS velquor_iconmaker_tool ${_velquor_iconmaker} ${copy}
    COMMENT "Drawing the icon from ${logo}"
    VERBATIM)
  add_custom_target(velquor_icon DEPENDS ${outputs})
endfunction()
_velquor_icon_rule()
