# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads ObjrtThreads ObjrtLock)
