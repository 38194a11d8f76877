# The engine's tests link its core directly rather than loading the module.
target_link_libraries(${test_target} PRIVATE quendal-sqlengine-core)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads FoldingLikeThreads BackgroundQueryThreads)
