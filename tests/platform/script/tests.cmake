# A libFuzzer target for the script compiler, built only by Clang (the CI's GCC has no
# libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++, build fuzz_script_compiler, then run
# build/.../tests/fuzz_script_compiler with a corpus folder.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  file(GLOB script_compiler_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/script/*.cpp)
  add_executable(fuzz_script_compiler ${PROJECT_SOURCE_DIR}/tests/fuzz/script/ScriptCompiler_fuzz.cpp
                                      ${script_compiler_sources})
  target_include_directories(fuzz_script_compiler PRIVATE ${PROJECT_SOURCE_DIR}/platform)
  target_compile_options(fuzz_script_compiler PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_script_compiler PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_script_compiler PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

# ctlscript FILE: compiles and runs a script against the test context (see ctlscript/).
add_executable(ctlscript ${CMAKE_CURRENT_LIST_DIR}/ctlscript/CtlScript.cpp ${CMAKE_CURRENT_LIST_DIR}/ScriptTestContext.cpp)
target_include_directories(ctlscript PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(ctlscript PRIVATE quendal-platform quendal_compile_options)
add_dependencies(${test_target} ctlscript)
target_compile_definitions(${test_target} PRIVATE CTLSCRIPT_PATH="$<TARGET_FILE:ctlscript>")
