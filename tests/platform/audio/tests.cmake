# Every render pass of these tests runs under the real-time guard.
include(${PROJECT_SOURCE_DIR}/tests/support/realtime/guard.cmake)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads DeviceMixer NullDevice DeviceOutputs DeviceRegistry AudioContext)
