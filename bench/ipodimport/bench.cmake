# The import of an iPod's iTunesDB written by libgpod against SQLite's raw insert of the same
# rows. Built, not run by ctest; build it without sanitizers (build-release). The database is
# written by the tests' libgpod writer.
add_executable(bench_ipodimport ${CMAKE_CURRENT_LIST_DIR}/iPodImportBench.cpp)
target_include_directories(bench_ipodimport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/tests/library/ipod)
target_link_libraries(bench_ipodimport PRIVATE quendal-core quendal-sqlengine-core quendal-test-support
                                               quendal_compile_options)
add_dependencies(bench_ipodimport ipod_db_writer)
target_compile_definitions(bench_ipodimport PRIVATE QUENDAL_IPOD_DB_WRITER="$<TARGET_FILE:ipod_db_writer>")
