# Opening the rack window against the same rectangles as plain widgets painting the same pictures.
add_executable(bench_rack ${CMAKE_CURRENT_LIST_DIR}/RackBench.cpp)
target_include_directories(bench_rack PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_rack PRIVATE quendal-core quendal_compile_options)
