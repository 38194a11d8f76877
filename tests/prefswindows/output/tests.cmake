# Signal spies in the popup tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# A movie on the virtual device for the real audio environment's decks.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../audio/VirtualDeviceMovies.cpp)
# The real start-up, as the program runs it.
quendal_test_starts_program(${test_target})
