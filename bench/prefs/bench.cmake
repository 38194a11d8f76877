# Opening the preference windows against a plain dialog of the same controls.
add_executable(bench_prefs ${CMAKE_CURRENT_LIST_DIR}/PrefsBench.cpp)
target_include_directories(bench_prefs PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_prefs PRIVATE quendal-core quendal-test-support quendal_compile_options)
