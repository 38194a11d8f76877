# Key presses for the Quit shortcut.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The real start-up, as the program runs it.
quendal_test_starts_program(${test_target})
