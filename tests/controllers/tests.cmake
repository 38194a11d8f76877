# Keys and the wheel are sent to the real rack window as the desktop sends them.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The shipped bundles are loaded from the build's resources folder.
add_dependencies(${test_target} quendal-controller-bundles)
# The external-library controller's bundles carry the test library.
include(${PROJECT_SOURCE_DIR}/tests/platform/extlib/library/library.cmake)
target_sources(${test_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/extlib/TestLibraryBundle.cpp)
add_dependencies(${test_target} quendal-extlib-test-library)
