# MIDI devices are reached through the ALSA sequencer.
pkg_check_modules(QUENDAL_ALSA_SEQ REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_ALSA_SEQ)
