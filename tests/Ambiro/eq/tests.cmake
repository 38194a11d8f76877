# The class test loads libAmbiro.so through the plug-in host, as the program does.
add_dependencies(${test_target} Ambiro)
target_compile_definitions(${test_target} PRIVATE AMBIRO_LIBRARY_PATH="$<TARGET_FILE:Ambiro>")
