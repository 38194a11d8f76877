# A MIDI packet's way from the backend to a bundle's deck action, through the main event queue
# and its wake-up in the Qt loop. Built, not run by ctest; build it without sanitizers
# (build/release).
add_executable(bench_midi ${CMAKE_CURRENT_LIST_DIR}/MidiBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/qt/FakeRack.cpp
                          ${PROJECT_SOURCE_DIR}/tests/controllers/ControllerFixture.cpp)
target_include_directories(bench_midi PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/controllers)
target_link_libraries(bench_midi PRIVATE quendal-core quendal-test-support quendal_compile_options)
