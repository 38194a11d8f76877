# The skin tests read the generator's table and run the generator itself.
target_link_libraries(${test_target} PRIVATE quendal-skin-table)
add_dependencies(${test_target} quendal-skin-generator)
# The generator's path is given to the one test that runs it (tests/CMakeLists.txt says why).
set_property(SOURCE ${dir}/SkinTable_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             QUENDAL_SKIN_GENERATOR="$<TARGET_FILE:quendal-skin-generator>")
# The mixer's controls drive the real environment on the virtual device.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../audio/VirtualDeviceMovies.cpp)
