# The deck's transport: redrawing four playing decks against the sound timer over empty ones,
# and the start after a press against the engine's bare start; the track menu against a plain
# menu of the same texts. Built, not run by ctest; build it without sanitizers (build/release).
add_executable(bench_deck ${CMAKE_CURRENT_LIST_DIR}/DeckBench.cpp ${CMAKE_CURRENT_LIST_DIR}/TrackMenuBench.cpp
                          ${PROJECT_SOURCE_DIR}/tests/support/qt/TestRack.cpp
                          ${PROJECT_SOURCE_DIR}/tests/audio/VirtualDeviceMovies.cpp)
target_include_directories(bench_deck PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_deck PRIVATE quendal-core quendal-test-support quendal_compile_options)
