# A deck's load from request to playable against FFmpeg's own open of the same file, and the
# audio of three playing decks while a fourth loads. Built, not run by ctest; build it
# without sanitizers (build/release). It loads libAmbiro.so from beside itself.
add_executable(bench_songloading ${CMAKE_CURRENT_LIST_DIR}/SongLoadingBench.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/songloading/LoadFixtures.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/support/qt/FakeRack.cpp)
target_include_directories(bench_songloading PRIVATE ${PROJECT_SOURCE_DIR}/tests
                                                     ${PROJECT_SOURCE_DIR}/tests/songloading)
target_link_libraries(bench_songloading PRIVATE quendal-core quendal-test-support quendal_compile_options)
add_dependencies(bench_songloading Ambiro)
add_custom_command(TARGET bench_songloading POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:bench_songloading>)
