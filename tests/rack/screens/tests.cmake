# The rack on two offscreen screens side by side: the main one 1440 x 900 at 0,0 and a
# second 1920 x 1200 at 1440,0; without the offscreen platform's pretend window frames.
set(test_platform "offscreen:configfile=${dir}/TwoScreens.json")
# Key presses reach the window through the window system (QTest).
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The finished program, started on a virtual X display.
add_dependencies(${test_target} quendal Ambiro)
set(test_timeout 300)
set_source_files_properties(${dir}/FinishedRackOnXvfb_test.cpp TARGET_DIRECTORY ${test_target}
                            PROPERTIES COMPILE_DEFINITIONS QUENDAL_XCB_LSAN_SUPPRESSIONS="${dir}/xcb-lsan.supp")
