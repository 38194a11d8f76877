# The end-to-end tests start the program itself.
add_dependencies(${test_target} quendal)
# Key presses and window activation in the menu tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The preferences test compares with files of the data folder. Its path is given to that one
# source only (__FILE__ is relative to the checkout when the compiler cache is used).
set_source_files_properties(${dir}/ModPrefs_test.cpp PROPERTIES COMPILE_DEFINITIONS QUENDAL_TEST_DATA_DIR="${dir}/data")
