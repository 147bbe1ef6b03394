# The resources of the Windows files we ship, made at build time: version information from the
# project's version and group, and for a program also its icon (drawn by cmake/icon.cmake) and
# its application manifest.
#
#   velquor_windows_resources(TARGET DESCRIPTION text [PROGRAM])
#
# The manifest (windows/program.manifest) says, in this order: the program runs with the
# rights of whoever starts it (no elevation prompt, no installer guess); it knows every Windows
# from Vista to 11 (the supportedOS identifiers of Vista, 7, 8, 8.1 and 10/11), so Windows
# applies none of the compatibility guesses it keeps for older programs; and it is DPI aware
# for the whole system: it draws in device pixels and switches the display to 320x240 itself,
# which Windows' scaling of programs that are not DPI aware would blur or crop.
function(velquor_windows_resources target)
  cmake_parse_arguments(R "PROGRAM" "DESCRIPTION" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(VELQUOR_RC_DESCRIPTION "${R_DESCRIPTION}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VELQUOR_RC_FILE_TYPE "1 // VFT_APP")
  else()
    set(VELQUOR_RC_FILE_TYPE "2 // VFT_DLL")
  endif()
  set(VELQUOR_RC_PROGRAM_RESOURCES "")
  if(R_PROGRAM)
    set(manifest ${CMAKE_SOURCE_DIR}/cmake/windows/program.manifest)
    # 24 is RT_MANIFEST; a program's own manifest has the identifier 1.
    string(CONCAT VELQUOR_RC_PROGRAM_RESOURCES
      "1 ICON \"${VELQUOR_ICON_DIR}/velquor.ico\"\n"
      "1 24 \"${manifest}\"\n")
    add_dependencies(${target} velquor_icon)
    set(depends ${VELQUOR_ICON_DIR}/velquor.ico ${manifest})
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/resources.rc.in ${dir}/resources.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/resources.rc)
  set_source_files_properties(${dir}/resources.rc PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
