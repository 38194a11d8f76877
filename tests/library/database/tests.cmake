# Start-up loads the engine module from the plug-in folder.
add_dependencies(${test_target} quendal-sqlengine)
# Song database files for the engine are made with SQLite directly.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
