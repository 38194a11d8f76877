# Song database files and the grid's background query against SQLite's own API doing the same
# work on the same file. Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_songdb ${CMAKE_CURRENT_LIST_DIR}/SongDatabaseBench.cpp)
target_link_libraries(bench_songdb PRIVATE quendal-core quendal-sqlengine-core quendal-test-support
                                           quendal_compile_options)
