# MIDI controllers on the fake backend, and one test on the real ALSA sequencer with a second
# client of the test's own (skipped where /dev/snd/seq cannot be opened).
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../ControllerFixture.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../LoaderFixture.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../BundleFixture.cpp)
pkg_check_modules(TEST_MIDI_ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(${test_target} PRIVATE PkgConfig::TEST_MIDI_ALSA)
