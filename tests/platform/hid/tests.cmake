# A libFuzzer target for the report-descriptor parser and the input decoder, built only by
# Clang (the CI's GCC has no libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++, build
# fuzz_hid_descriptor, then run build/.../tests/fuzz_hid_descriptor with a corpus folder.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_hid_descriptor ${PROJECT_SOURCE_DIR}/tests/fuzz/hid/ReportDescriptor_fuzz.cpp
                                     ${PROJECT_SOURCE_DIR}/platform/hid/ReportDescriptor.cpp
                                     ${PROJECT_SOURCE_DIR}/platform/hid/ReportFields.cpp
                                     ${PROJECT_SOURCE_DIR}/platform/hid/InputDecoder.cpp)
  target_include_directories(fuzz_hid_descriptor PRIVATE ${PROJECT_SOURCE_DIR}/platform)
  target_compile_options(fuzz_hid_descriptor PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_hid_descriptor PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_hid_descriptor PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
