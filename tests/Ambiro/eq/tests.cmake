# The class test loads libAmbiro.so through the plug-in host, as the program does.
add_dependencies(${test_target} Ambiro)
target_compile_definitions(${test_target} PRIVATE AMBIRO_LIBRARY_PATH="$<TARGET_FILE:Ambiro>")

# Every render pass of these tests runs under the real-time guard.
include(${PROJECT_SOURCE_DIR}/tests/support/realtime/guard.cmake)
