# Links the real-time guard into the test executable `test_target`: its objects go into the
# executable itself, so that its malloc, lock and sleep definitions come before the C
# library's, and the executable exports them to the libraries it loads.
if(NOT TARGET quendal-realtime-guard)
  add_library(quendal-realtime-guard OBJECT ${CMAKE_CURRENT_LIST_DIR}/RealTimeGuard.cpp)
  target_include_directories(quendal-realtime-guard PUBLIC ${PROJECT_SOURCE_DIR}/tests
                                                          $<TARGET_PROPERTY:quendal-platform,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(quendal-realtime-guard PUBLIC GTest::gtest quendal_compile_options ${CMAKE_DL_LIBS})
endif()
target_sources(${test_target} PRIVATE $<TARGET_OBJECTS:quendal-realtime-guard>)
target_link_libraries(${test_target} PRIVATE quendal-platform ${CMAKE_DL_LIBS})
set_target_properties(${test_target} PROPERTIES ENABLE_EXPORTS ON)
