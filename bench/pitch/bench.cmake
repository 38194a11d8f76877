# Pitch-kept playback of a held tone against Rubber Band's command-line tool (Debian package
# rubberband-cli), run by the benchmark: pitch at every tempo, phase jumps and level falls.
add_executable(bench_pitch ${CMAKE_CURRENT_LIST_DIR}/PitchBench.cpp ${CMAKE_CURRENT_LIST_DIR}/../beattracker/WavReader.cpp)
target_link_libraries(bench_pitch PRIVATE quendal-platform quendal-test-support quendal_compile_options)
