# The ALSA backend's test asks the sequencer itself whether it can be opened.
pkg_check_modules(TEST_PLATFORM_MIDI_ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(${test_target} PRIVATE PkgConfig::TEST_PLATFORM_MIDI_ALSA)

# Checked under ThreadSanitizer (scripts/test-tsan).
set(test_threads MidiClientOnFake)
