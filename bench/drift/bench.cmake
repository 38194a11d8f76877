# Two devices on two clocks: how closely a cue movie slaved to a master on another device
# follows it, and whether its sound ever breaks. Run it from a Release build.
add_executable(bench_drift ${CMAKE_CURRENT_LIST_DIR}/DriftBench.cpp)
target_link_libraries(bench_drift PRIVATE quendal-platform quendal_compile_options)
