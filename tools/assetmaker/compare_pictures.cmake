# cmake -DTOOL=... -DSOURCES=dir -DOUTPUT=dir -P compare_pictures.cmake
# Renders the picture sources into OUTPUT and fails unless each bitmap equals the committed one.
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND "${TOOL}" "${SOURCES}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "velquor_assetmaker failed on ${SOURCES}")
endif()
foreach(picture logo.bmp badge.bmp font.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                          "${OUTPUT}/${picture}" "${SOURCES}/${picture}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${SOURCES}/${picture} differs from what its source gives; "
                        "rebuild it with the velquor_pictures target")
  endif()
endforeach()
