# Runs the tool on the score into the build tree and compares the result with the stored module,
# byte for byte. Arguments: TOOL, SCORE, BUILT (where to write), STORED.
execute_process(COMMAND ${TOOL} ${SCORE} ${BUILT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velquor_modmaker failed on ${SCORE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${STORED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${STORED} differs from what ${SCORE} makes; after editing the score run "
                      "cmake --build <build dir> --target velquor_module and commit both")
endif()
