include(${CMAKE_CURRENT_LIST_DIR}/library/library.cmake)
add_dependencies(${test_target} quendal-extlib-test-library)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads CallbackEntryPoints)
