# Start-up loads the engine module from the plug-in folder.
# Song database files for the engine are made with SQLite directly.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
# The program finds its plug-ins beside itself: so does this test executable. Copied at every
# build (when changed), not only when the executable links again.
add_custom_target(${test_target}_engine_module
                  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:quendal-sqlengine>
                          $<TARGET_FILE_DIR:${test_target}>
                  DEPENDS quendal-sqlengine)
add_dependencies(${test_target} ${test_target}_engine_module)
# The iTunesDB fixtures are written by libgpod, as an iPod's own software writes them; the
# benchmark uses the same writer.
pkg_check_modules(QUENDAL_GPOD REQUIRED IMPORTED_TARGET GLOBAL libgpod-1.0)
add_executable(ipod_db_writer ${dir}/writer/iPodDbWriter.c)
target_link_libraries(ipod_db_writer PRIVATE PkgConfig::QUENDAL_GPOD)
add_dependencies(${test_target} ipod_db_writer)
set_source_files_properties(${dir}/iPodFixtures.cpp PROPERTIES
                            COMPILE_DEFINITIONS QUENDAL_IPOD_DB_WRITER="$<TARGET_FILE:ipod_db_writer>")
# A malformed database must fail at once, never read on: a test that takes this long has hung.
set(test_timeout 120)
