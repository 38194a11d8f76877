# The end-to-end tests start the program itself.
add_dependencies(${test_target} quendal)
