# A tool of tools/ that the build runs on the build machine, built there with that machine's own
# compiler as a project of its own, so that it has one shape in native and cross builds alike.
#
#   velquor_host_tool(TARGET FOLDER EXECUTABLE)
# Builds tools/FOLDER (whose program is named EXECUTABLE) into <build>/FOLDER when TARGET is
# built; commands that run it name <build>/FOLDER/EXECUTABLE and depend on TARGET.
include(ExternalProject)

function(velquor_host_tool target folder executable)
  set(dir ${CMAKE_BINARY_DIR}/${folder})
  ExternalProject_Add(${target}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/${folder}
    BINARY_DIR ${dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVELQUOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    BUILD_BYPRODUCTS ${dir}/${executable}${CMAKE_HOST_EXECUTABLE_SUFFIX}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    EXCLUDE_FROM_ALL ON)
endfunction()
