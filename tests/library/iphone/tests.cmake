# Phones' song databases are files of the engine, loaded from the plug-in folder; SQLite reads
# them directly.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
add_custom_target(${test_target}_engine_module
                  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:quendal-sqlengine>
                          $<TARGET_FILE_DIR:${test_target}>
                  DEPENDS quendal-sqlengine)
add_dependencies(${test_target} ${test_target}_engine_module)
# The phones' music databases are fetched by the real connector of libAmbiro.so, found beside
# the executable as the program finds it.
add_dependencies(${test_target} Ambiro)
add_custom_command(TARGET ${test_target} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:${test_target}>)
# The databases the fake phones serve are written by libgpod, with the iPod tests' writer.
get_filename_component(ipod_fixtures ${CMAKE_CURRENT_LIST_DIR}/../ipod/iPodFixtures.cpp ABSOLUTE)
target_sources(${test_target} PRIVATE ${ipod_fixtures})
set_source_files_properties(${ipod_fixtures} PROPERTIES
                            COMPILE_DEFINITIONS QUENDAL_IPOD_DB_WRITER="$<TARGET_FILE:ipod_db_writer>")
add_dependencies(${test_target} ipod_db_writer)

# Checked under ThreadSanitizer with Qt's windows painting (scripts/test-tsan).
set(test_threads_qt_windows iPhoneDiscovery.QuittingWhileAConnectorRuns)
