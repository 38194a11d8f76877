# The action set on the real rack window: decks loaded through libAmbiro.so's song loader
# from generated WAV files, on the virtual device; controllers compiled as the loader does.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../ControllerFixture.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../../audio/VirtualDeviceMovies.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../../audio/environment/EnvironmentFixtures.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../../songloading/LoadFixtures.cpp)
add_dependencies(${test_target} Ambiro)
add_custom_command(TARGET ${test_target} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:${test_target}>)
# The shipped bundles' tests send keys to the rack's window as the desktop sends them.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
add_dependencies(${test_target} quendal-controller-bundles)
