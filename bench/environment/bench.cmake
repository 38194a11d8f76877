# The audio environment's cost: decks driven through it against the same movies set by direct
# calls, mode 1's two movies a deck against mode 2's one, every output mode on the null device.
# Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_environment ${CMAKE_CURRENT_LIST_DIR}/EnvironmentBench.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/support/qt/FakeRack.cpp)
target_include_directories(bench_environment PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_environment PRIVATE quendal-core quendal-test-support quendal_compile_options)
# The program finds libAmbiro.so beside itself: so does the benchmark, for the EQ inserts.
add_dependencies(bench_environment Ambiro)
add_custom_command(TARGET bench_environment POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:bench_environment>)
