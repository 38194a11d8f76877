# Some tests load the built libAmbiro.so as the program does.
add_dependencies(${test_target} Ambiro)
# The loader's phone tracks come from the same fake phones as the phone tests'.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/phone/PhoneFixtures.cpp)
# The BPM analysis is checked against the tracker driven alone, by the benchmark's driver.
target_sources(${test_target} PRIVATE ${PROJECT_SOURCE_DIR}/bench/beattracker/BpmDriver.cpp)
target_include_directories(${test_target} PRIVATE ${PROJECT_SOURCE_DIR}/bench/beattracker)

# Every render pass of these tests runs under the real-time guard.
include(${PROJECT_SOURCE_DIR}/tests/support/realtime/guard.cmake)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads OnsetLookAhead CalculateBPM SongLoaderTask SongLoaderPlugin)
