# Keys and the wheel are sent to the real rack window as the desktop sends them.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The shipped bundles are loaded from the build's resources folder.
add_dependencies(${test_target} quendal-controller-bundles)
