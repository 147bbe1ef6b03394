# The fuzz targets and the code each one enters, for the two ways they are built: as libFuzzer
# programs (fuzz/CMakeLists.txt, the fuzz preset) and as plain programs that run every saved
# finding and seed once, in the regular tests.
#   velquor_fuzz_executable(<target> module|library|picture [more sources...])
set(VELQUOR_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

function(velquor_fuzz_executable target kind)
  add_executable(${target} ${VELQUOR_FUZZ_DIR}/${kind}_fuzzer.cpp ${ARGN})
  if(kind STREQUAL "module")
    target_link_libraries(${target} PRIVATE velquor_replayer)
  elseif(kind STREQUAL "library")
    # The library's own sources and outputs, but for the shipped operator new, so a sanitizer
    # keeps its own. The target defines the system's audio device itself (one it drives by
    # hand), so the linker takes none from the outputs' library.
    get_target_property(sources bassmod SOURCES)
    list(FILTER sources EXCLUDE REGEX "plain_new\\.cpp$")
    list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/music/ REGEX "^[^/]")
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/music/include)
    target_link_libraries(${target} PRIVATE velquor_replayer velquor_music_output)
  elseif(kind STREQUAL "picture")
    include(${PROJECT_SOURCE_DIR}/src/sources.cmake)
    target_sources(${target} PRIVATE ${VELQUOR_PICTURE_READER_SOURCES})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  else()
    message(FATAL_ERROR "no fuzz target for ${kind}")
  endif()
endfunction()

# A plain program that runs the target on every file of fuzz/regressions/<kind> and of the
# folders given, as the test fuzz.<kind>_findings: each finding stays fixed once it is fixed,
# and each input runs within the fuzzing run's time limit.
# Most findings are reads past a buffer, which crash nothing by themselves: the program and
# the code it compiles in are built with the address and undefined-behaviour sanitizers.
function(velquor_fuzz_findings_test kind)
  velquor_fuzz_executable(${kind}_findings ${kind} ${VELQUOR_FUZZ_DIR}/replay_findings.cpp)
  # No vptr check, as in the fuzz build: the outputs have no RTTI.
  set(sanitizers -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all
                 -fno-omit-frame-pointer)
  target_compile_options(${kind}_findings PRIVATE ${sanitizers})
  target_link_options(${kind}_findings PRIVATE ${sanitizers})
  add_test(NAME fuzz.${kind}_findings
           COMMAND ${kind}_findings ${VELQUOR_FUZZ_DIR}/regressions/${kind} ${ARGN})
  # Each input has its own limit inside; this one catches a run that stops without ending.
  set_tests_properties(fuzz.${kind}_findings PROPERTIES TIMEOUT 600)
endfunction()
