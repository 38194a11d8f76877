# The end-to-end tests start the program itself.
add_dependencies(${test_target} quendal)
# Key presses and window activation in the menu tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The preferences tests read their files from data/ beside them. Given to that one
# file only: __FILE__ is relative under a compiler cache, and an absolute path in every
# file's flags would keep the cache from serving another checkout.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ModPrefs_test.cpp TARGET_DIRECTORY ${test_target}
                            PROPERTIES COMPILE_DEFINITIONS QUENDAL_PREFS_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
# The program finds libAmbiro.so beside itself: so do the tests that load it.
add_dependencies(${test_target} Ambiro)
add_custom_command(TARGET ${test_target} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:${test_target}>)
# The end-to-end tests look into the song database the program made.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
