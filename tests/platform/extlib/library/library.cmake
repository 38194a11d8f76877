# The library the external-library tests load, as a controller bundle carries it. Included by
# each test folder that needs it (with TestLibraryBundle.cpp, which alone gets its path).
if(NOT TARGET quendal-extlib-test-library)
  add_library(quendal-extlib-test-library MODULE ${CMAKE_CURRENT_LIST_DIR}/ExtlibTestLibrary.cpp)
  target_link_libraries(quendal-extlib-test-library PRIVATE Threads::Threads quendal_compile_options)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../TestLibraryBundle.cpp PROPERTIES COMPILE_DEFINITIONS
                              EXTLIB_TEST_LIBRARY="$<TARGET_FILE:quendal-extlib-test-library>")
endif()
