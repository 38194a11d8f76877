# ctlscript FILE: compiles and runs a script against the test context (see ctlscript/).
add_executable(ctlscript ${CMAKE_CURRENT_LIST_DIR}/ctlscript/CtlScript.cpp ${CMAKE_CURRENT_LIST_DIR}/ScriptTestContext.cpp)
target_include_directories(ctlscript PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(ctlscript PRIVATE quendal-platform quendal_compile_options)
add_dependencies(${test_target} ctlscript)
target_compile_definitions(${test_target} PRIVATE CTLSCRIPT_PATH="$<TARGET_FILE:ctlscript>")
target_compile_definitions(${test_target} PRIVATE QUENDAL_DOCS_DIR="${PROJECT_SOURCE_DIR}/docs")
