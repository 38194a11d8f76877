# The iTunes library import from a generated library file against libplist's parse of the same
# file and against expat's bare parse plus SQLite's raw insert of the same rows. Built, not run
# by ctest; build it without sanitizers (build/release).
add_executable(bench_itunesimport ${CMAKE_CURRENT_LIST_DIR}/iTunesImportBench.cpp)
target_include_directories(bench_itunesimport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(bench_itunesimport PRIVATE quendal-core quendal-sqlengine-core quendal-test-support
                                                 PkgConfig::QUENDAL_BUNDLE PkgConfig::QUENDAL_EXPAT
                                                 quendal_compile_options)
