# The song database engine through its wrappers against the same work done with SQLite's own
# API on the same file. Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_sqlengine ${CMAKE_CURRENT_LIST_DIR}/SongEngineBench.cpp)
target_link_libraries(bench_sqlengine PRIVATE quendal-core quendal-sqlengine-core quendal-test-support
                                              quendal_compile_options)
