# The library grid over a 100,000-track song database against SQLite's own API running the same
# select, and against the same grid widget over rows held in memory. Built, not run by ctest;
# build it without sanitizers (build/release).
add_executable(bench_library ${CMAKE_CURRENT_LIST_DIR}/LibraryGridBench.cpp)
target_include_directories(bench_library PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_library PRIVATE quendal-core quendal-sqlengine-core quendal-test-support
                                            quendal_compile_options)
