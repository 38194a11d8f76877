# A libFuzzer target for the property-list reader, built only by Clang (the CI's GCC has no
# libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++, build fuzz_bundle_plist, then run
# build/.../tests/fuzz_bundle_plist with a corpus folder.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_bundle_plist ${PROJECT_SOURCE_DIR}/tests/fuzz/bundle/Plist_fuzz.cpp
                                   ${PROJECT_SOURCE_DIR}/platform/bundle/PlistValue.cpp)
  target_include_directories(fuzz_bundle_plist PRIVATE ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(fuzz_bundle_plist PRIVATE PkgConfig::QUENDAL_BUNDLE)
  target_compile_options(fuzz_bundle_plist PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_bundle_plist PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_bundle_plist PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
