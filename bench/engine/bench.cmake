# Speed of the playback engine: mixing, pitch preservation against bare Rubber Band, the null
# device under a busy main thread, and the start of playback. Run it from a Release build.
pkg_check_modules(QUENDAL_BENCH_RUBBERBAND REQUIRED IMPORTED_TARGET rubberband)
add_executable(bench_engine ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp)
target_link_libraries(bench_engine PRIVATE quendal-platform quendal-test-support quendal_compile_options
                                           PkgConfig::QUENDAL_BENCH_RUBBERBAND)
