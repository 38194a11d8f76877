# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads HidQueues HidUhid)
