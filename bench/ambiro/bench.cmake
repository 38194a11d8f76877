# The song loader's cost: a whole load with all three analyses against the decode alone of
# the same file. Built, not run by ctest; build it without sanitizers.
add_executable(bench_ambiro ${CMAKE_CURRENT_LIST_DIR}/AmbiroBench.cpp)
target_link_libraries(bench_ambiro PRIVATE ambiro-core quendal-test-support quendal_compile_options)
