# The beat tracker's benchmark: our tempo and analysis time per file against the Queen
# Mary DSP library's tempo tracker, and a generator for its test material. Built, not run by ctest.
find_library(QMDSP_LIBRARY qm-dsp)
find_path(QMDSP_INCLUDE_DIR dsp/tempotracking/TempoTrackV2.h PATH_SUFFIXES qm-dsp)
if(QMDSP_LIBRARY AND QMDSP_INCLUDE_DIR)
  add_executable(bench_beattracker
    ${CMAKE_CURRENT_LIST_DIR}/BeatTrackerBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BpmDriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QmReference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WavReader.cpp)
  # Only the reference sees the library's headers: its folder names would shadow ours.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/QmReference.cpp PROPERTIES
    INCLUDE_DIRECTORIES ${QMDSP_INCLUDE_DIR})
  target_link_libraries(bench_beattracker PRIVATE ambiro-core ${QMDSP_LIBRARY} quendal-test-support
    quendal_compile_options)
else()
  message(STATUS "libqm-dsp not found: bench_beattracker is not built")
endif()

add_executable(bench_beattracker_material ${CMAKE_CURRENT_LIST_DIR}/GenerateMaterial.cpp)
target_link_libraries(bench_beattracker_material PRIVATE quendal-test-support quendal_compile_options)
