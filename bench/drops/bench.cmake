# Resolving a dropped iTunes playlist against the iTunes library's song database, against
# expat's bare parse of the same document plus the same look-ups and row reads through SQLite's
# own API. Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_drops ${CMAKE_CURRENT_LIST_DIR}/DropsBench.cpp)
target_include_directories(bench_drops PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_drops PRIVATE quendal-core quendal-sqlengine-core quendal-test-support
                                          PkgConfig::QUENDAL_EXPAT quendal_compile_options)
