# The class tests load libAmbiro.so through the plug-in host, as the program does.
add_dependencies(${test_target} Ambiro)
set_property(SOURCE ${dir}/iPhoneConnectorClass_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             AMBIRO_LIBRARY_PATH="$<TARGET_FILE:Ambiro>")

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads Connector RetrieveTrackTest)
