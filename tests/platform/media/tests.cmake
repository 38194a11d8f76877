# Every render pass of these tests runs under the real-time guard.
include(${PROJECT_SOURCE_DIR}/tests/support/realtime/guard.cmake)
# The decode tests run once for each container: 138 tests in all.
set(test_shards 16)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads MoviePlayback TimeBase SlavedCue TrackInserts LevelMetering EngineThreads EditList Extraction Movie StreamedSound StretchAhead EveryContainer/StreamedDecode)
