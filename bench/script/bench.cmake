# The controller script machine against Debian's lua5.4 on four small programs written in both
# languages. Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_script ${CMAKE_CURRENT_LIST_DIR}/ScriptBench.cpp)
target_include_directories(bench_script PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_script PRIVATE quendal-platform quendal-test-support quendal_compile_options)
