# The EQ insert's cost per deck against the playback engine's mixing of the same decks without
# it. Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_eq ${CMAKE_CURRENT_LIST_DIR}/EqBench.cpp)
target_link_libraries(bench_eq PRIVATE ambiro-core quendal-test-support quendal_compile_options)
