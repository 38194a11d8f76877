# Start-up loads the engine module from the plug-in folder.
add_dependencies(${test_target} quendal-sqlengine)
# Song database files for the engine are made with SQLite directly.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
# The program finds its plug-ins beside itself: so does this test executable.
add_custom_command(TARGET ${test_target} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:quendal-sqlengine>
                           $<TARGET_FILE_DIR:${test_target}>)
