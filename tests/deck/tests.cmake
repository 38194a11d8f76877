# Decks on the virtual device: tone movies, as the environment's tests make them.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../audio/VirtualDeviceMovies.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../audio/environment/EnvironmentFixtures.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../songloading/LoadFixtures.cpp)
# Loads run through libAmbiro.so, found beside the executable as the program finds it.
add_dependencies(${test_target} Ambiro)
add_custom_command(TARGET ${test_target} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Ambiro> $<TARGET_FILE_DIR:${test_target}>)
