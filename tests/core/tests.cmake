# The end-to-end tests start the program itself.
add_dependencies(${test_target} quendal)
# Key presses and window activation in the menu tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The program finds libAmbiro.so beside itself: so do the tests that load it.
add_dependencies(${test_target} Ambiro)
add_custom_command(TARGET ${test_target} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:${test_target}>)
