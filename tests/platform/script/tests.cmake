# ctlscript FILE: compiles and runs a script against the test context (see ctlscript/).
add_executable(ctlscript ${CMAKE_CURRENT_LIST_DIR}/ctlscript/CtlScript.cpp ${CMAKE_CURRENT_LIST_DIR}/ScriptTestContext.cpp)
target_include_directories(ctlscript PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(ctlscript PRIVATE quendal-platform quendal_compile_options)
add_dependencies(${test_target} ctlscript)
set_property(SOURCE ${dir}/ScriptOutput_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             CTLSCRIPT_PATH="$<TARGET_FILE:ctlscript>" QUENDAL_DOCS_DIR="${PROJECT_SOURCE_DIR}/docs")
# Each program of the output tests is a test of its own, 64 tests in all, and each runs ctlscript:
# up to 11 s under the sanitizers on a busy machine, eight of them to a shard.
set(test_shards 8)
set(test_timeout 300)
