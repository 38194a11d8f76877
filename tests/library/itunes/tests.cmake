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
# A cut-off or malformed library must fail at once, never read on: any test here that takes
# this long has hung.
set(test_timeout 120)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads PlistEventWorker)
# Checked under ThreadSanitizer with Qt's windows painting (scripts/test-tsan).
set(test_threads_qt_windows iTunesFileSource.ALibraryOfManyBlocks)
