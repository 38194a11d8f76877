# Output devices play through PortAudio (its ALSA and JACK host APIs); ALSA directly to name
# the sound cards and, with JACK, to keep their diagnostics quiet while PortAudio probes.
pkg_check_modules(QUENDAL_PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0 alsa jack)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_PORTAUDIO)
