# Key presses in the window tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# Start-up with the program's own subsystems loads libAmbiro.so and the database engine module
# from beside the executable, as the program does.
add_dependencies(${test_target} Ambiro quendal-sqlengine)
add_custom_command(TARGET ${test_target} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE:quendal-sqlengine>
                           $<TARGET_FILE_DIR:${test_target}>)
# The library views' rebuild runs over song database files the fixture writes with SQLite directly.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
