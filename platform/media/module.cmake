# The movie layer decodes with FFmpeg.
pkg_check_modules(QUENDAL_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_FFMPEG)
# Pitch-preserving rates and pitch shifts use Rubber Band in real-time mode.
pkg_check_modules(QUENDAL_RUBBERBAND REQUIRED IMPORTED_TARGET rubberband)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_RUBBERBAND)
# Rate changes (a file's rate to the device's, a deck's tempo without pitch lock) go through
# libsoxr's variable-rate band-limited converter.
pkg_check_modules(QUENDAL_SOXR REQUIRED IMPORTED_TARGET soxr)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_SOXR)
