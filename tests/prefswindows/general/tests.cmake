# Key presses in the window tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The real start-up, as the program runs it.
quendal_test_starts_program(${test_target})
# The library views' rebuild runs over song database files the fixture writes with SQLite directly.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
