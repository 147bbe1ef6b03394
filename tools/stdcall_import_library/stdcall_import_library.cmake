# Remakes a 32-bit DLL's import library so that C programs can link against it through the
# public header:
#   cmake -DDLL=<BassMod.dll> -DIMPORT_LIBRARY=<libBassMod.dll.a> -DNM=<nm> -DDLLTOOL=<dlltool>
#         -DOBJECTS=<the DLL's objects, |-separated> -P stdcall_import_library.cmake
# The DLL exports its __stdcall entry points without their "@bytes" suffix (the linker's
# --kill-at), and the import library the linker writes then names them the same way, while a
# caller compiled with the header asks for "name@bytes". dlltool's --kill-at writes an import
# library that answers to the decorated name and imports the plain one. The decorated names
# are read from the DLL's own objects, so they follow the code.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} --defined-only ${objects}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed: ${errors}")
endif()
string(REGEX MATCHALL " T _BASSMOD_[A-Za-z]+@[0-9]+" decorated "${symbols}")
if(NOT decorated)
  message(FATAL_ERROR "no __stdcall entry points in the objects of ${DLL}")
endif()
list(TRANSFORM decorated REPLACE "^ T _" "  ")
list(REMOVE_DUPLICATES decorated)
list(JOIN decorated "\n" exports)
get_filename_component(dll_name "${DLL}" NAME)
set(definitions "${IMPORT_LIBRARY}.def")
file(WRITE "${definitions}" "LIBRARY ${dll_name}\nEXPORTS\n${exports}\n")
execute_process(COMMAND ${DLLTOOL} --kill-at -d "${definitions}" -D ${dll_name}
                        -l "${IMPORT_LIBRARY}"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed: ${errors}")
endif()
