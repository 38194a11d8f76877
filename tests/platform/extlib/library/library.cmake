# The library the external-library tests load, as a controller bundle carries it. Included by
# each test folder that needs it (with TestLibraryBundle.cpp, which alone gets its path).
if(NOT TARGET quendal-extlib-test-library)
  add_library(quendal-extlib-test-library MODULE ${CMAKE_CURRENT_LIST_DIR}/ExtlibTestLibrary.cpp)
  target_link_libraries(quendal-extlib-test-library PRIVATE Threads::Threads quendal_compile_options)
  # The program bounds a memory block over a library's variable by the variable's size in the
  # symbol table. Clang's AddressSanitizer pads each global with its red zone and counts the
  # padding in that size (GCC's does not), so blocks would reach into the red zone; a bundle's
  # library is never built so. Its globals go unpadded; the rest of it stays checked.
  if(QUENDAL_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(quendal-extlib-test-library PRIVATE "SHELL:-mllvm -asan-globals=0")
  endif()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../TestLibraryBundle.cpp PROPERTIES COMPILE_DEFINITIONS
                              EXTLIB_TEST_LIBRARY="$<TARGET_FILE:quendal-extlib-test-library>")
endif()
