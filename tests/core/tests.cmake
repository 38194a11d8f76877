# The end-to-end tests start the program itself.
add_dependencies(${test_target} quendal)
# Key presses and window activation in the menu tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
