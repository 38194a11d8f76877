# The script compiler, and the machine running what compiles, against the tests' context.
file(GLOB script_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/script/*.cpp)
quendal_fuzz_objects(fuzz-script SOURCES ${script_sources} ${CMAKE_CURRENT_LIST_DIR}/ScriptSeeds.cpp
                     ${PROJECT_SOURCE_DIR}/tests/platform/script/ScriptTestContext.cpp)
quendal_fuzz_target(fuzz_script_compile SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScriptCompile_fuzz.cpp LIBRARIES fuzz-script)
quendal_fuzz_target(fuzz_script_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScriptRun_fuzz.cpp LIBRARIES fuzz-script)
