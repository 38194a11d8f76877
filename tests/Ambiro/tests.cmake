#Some tests load the built libAmbiro.so as the program does.
add_dependencies(${test_target} Ambiro)
