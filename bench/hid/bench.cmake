# Input reports of a 120-element descriptor turned into element events. Built, not run by
# ctest; build it without sanitizers (build/release).
add_executable(bench_hid ${CMAKE_CURRENT_LIST_DIR}/HidBench.cpp)
target_link_libraries(bench_hid PRIVATE quendal-platform quendal-test-support quendal_compile_options)
