# The database bridge's typed send against a raw SQLite insert of a track row. Built, not
# run by ctest; build it without sanitizers (build/release).
add_executable(bench_objrt ${CMAKE_CURRENT_LIST_DIR}/ObjrtBench.cpp)
target_link_libraries(bench_objrt PRIVATE quendal-core quendal-test-support PkgConfig::QUENDAL_SQLITE
                                          quendal_compile_options)
