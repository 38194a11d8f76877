# Output devices play through PortAudio (its ALSA and JACK host APIs); ALSA directly only to
# keep its diagnostics quiet while PortAudio probes the device list.
pkg_check_modules(QUENDAL_PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0 alsa)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_PORTAUDIO)
