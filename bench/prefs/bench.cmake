# Opening the preference windows against a plain dialog of the same controls.
add_executable(bench_prefs ${CMAKE_CURRENT_LIST_DIR}/PrefsBench.cpp)
target_include_directories(bench_prefs PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_prefs PRIVATE quendal-core quendal-test-support quendal_compile_options)

# The setup assistant's opening against a plain dialog of the same controls, and its Rescan
# against PortAudio's own look at the devices.
add_executable(bench_assistant ${CMAKE_CURRENT_LIST_DIR}/AssistantBench.cpp)
target_include_directories(bench_assistant PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_assistant PRIVATE quendal-core quendal_compile_options)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_ASSISTANT_SOUND REQUIRED IMPORTED_TARGET portaudio-2.0 alsa jack)
target_link_libraries(bench_assistant PRIVATE PkgConfig::BENCH_ASSISTANT_SOUND)
