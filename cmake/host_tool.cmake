# A tool of tools/ that the build runs on the build machine, built there with that machine's own
# compiler as a project of its own, so that it has one shape in native and cross builds alike.
#
#   velquor_host_tool(NAME VARIABLE)
# Builds tools/NAME, whose program is velquor_NAME, into <build>/NAME as target
# velquor_NAME_tool (once, however often it is asked for) and sets VARIABLE to the program's
# path; commands that run it name that path and depend on the target.
include(ExternalProject)

function(velquor_host_tool name variable)
  set(dir ${CMAKE_BINARY_DIR}/${name})
  set(program ${dir}/velquor_${name}${CMAKE_HOST_EXECUTABLE_SUFFIX})
  if(NOT TARGET velquor_${name}_tool)
    ExternalProject_Add(velquor_${name}_tool
      SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/${name}
      BINARY_DIR ${dir}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVELQUOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}
      BUILD_BYPRODUCTS ${program}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      EXCLUDE_FROM_ALL ON)
  endif()
  set(${variable} ${program} PARENT_SCOPE)
endfunction()
