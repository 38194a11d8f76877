# A whole library import from a reader in memory against SQLite's own API inserting the same
# rows. Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_libraryimport ${CMAKE_CURRENT_LIST_DIR}/LibraryImportBench.cpp)
target_link_libraries(bench_libraryimport PRIVATE quendal-core quendal-sqlengine-core quendal-test-support
                                                  quendal_compile_options)
