# Movies on the virtual device, as the other audio tests make them; the real EQ insert
# comes from the built libAmbiro.so, loaded as the program loads it.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../VirtualDeviceMovies.cpp)
add_dependencies(${test_target} Ambiro)
