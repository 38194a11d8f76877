# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads PhoneFileService PhoneFileSize)
