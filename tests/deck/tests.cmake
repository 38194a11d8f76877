# Decks on the virtual device: tone movies, as the environment's tests make them.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../audio/VirtualDeviceMovies.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/../audio/environment/EnvironmentFixtures.cpp)
