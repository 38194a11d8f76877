# MIDI input: the bytes of sequencer events, handed to the main thread through the client, and
# the values the controller's port reads from them (the rest of the controller is never called,
# so not linked).
pkg_check_modules(FUZZ_MIDI_ALSA REQUIRED IMPORTED_TARGET alsa)
set(midi_dir ${PROJECT_SOURCE_DIR}/platform/midi)
quendal_fuzz_target(fuzz_midi_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiInput_fuzz.cpp
                    ${midi_dir}/SequencerEventBytes.cpp ${midi_dir}/MidiClient.cpp ${midi_dir}/FakeMidiBackend.cpp
                    ${PROJECT_SOURCE_DIR}/src/controllers/midi/DJControllerMIDIHardwareControlInputPort.cpp
                    LIBRARIES fuzz-events PkgConfig::FUZZ_MIDI_ALSA Qt6::Widgets)
