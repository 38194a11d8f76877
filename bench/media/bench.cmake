# Decoding, sharing and extraction speed of the movie layer against FFmpeg's own decode.
add_executable(bench_media ${CMAKE_CURRENT_LIST_DIR}/MediaBench.cpp)
target_link_libraries(bench_media PRIVATE quendal-platform quendal-test-support quendal_compile_options)
