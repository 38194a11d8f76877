# The class test loads libAmbiro.so through the plug-in host, as the program does.
add_dependencies(${test_target} Ambiro)
set_property(SOURCE ${dir}/DJInsertClass_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             AMBIRO_LIBRARY_PATH="$<TARGET_FILE:Ambiro>")

# Every render pass of these tests runs under the real-time guard.
include(${PROJECT_SOURCE_DIR}/tests/support/realtime/guard.cmake)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads DJInsertThreads)
