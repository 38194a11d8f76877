# Opening the rack window against the same rectangles as plain widgets painting the same pictures.
add_executable(bench_rack ${CMAKE_CURRENT_LIST_DIR}/RackBench.cpp)
target_include_directories(bench_rack PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_rack PRIVATE quendal-core quendal-test-support quendal_compile_options)

# The main thread's CPU while four decks play in the rack window, with each display timer's share.
# Loads run through libAmbiro.so, found beside the executable as the program finds it.
add_executable(bench_rack_playback ${CMAKE_CURRENT_LIST_DIR}/RackPlaybackBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RackDecks.cpp
                                   ${PROJECT_SOURCE_DIR}/tests/songloading/LoadFixtures.cpp)
target_include_directories(bench_rack_playback PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_rack_playback PRIVATE quendal-core quendal-test-support quendal_compile_options)
add_dependencies(bench_rack_playback Ambiro)
add_custom_command(TARGET bench_rack_playback POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:bench_rack_playback>)

# A soak inside one process: four decks playing and looping while every control moves, for as
# long as asked; missed buffers, memory growth and main-thread stalls. Not a CI step.
add_executable(bench_rack_soak ${CMAKE_CURRENT_LIST_DIR}/RackSoakBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RackDecks.cpp
                               ${PROJECT_SOURCE_DIR}/tests/songloading/LoadFixtures.cpp
                               ${PROJECT_SOURCE_DIR}/tests/controllers/ControllerFixture.cpp)
target_include_directories(bench_rack_soak PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_rack_soak PRIVATE quendal-core quendal-test-support quendal_compile_options)
add_dependencies(bench_rack_soak Ambiro)
add_custom_command(TARGET bench_rack_soak POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:bench_rack_soak>)
