# The movie layer decodes with FFmpeg.
pkg_check_modules(QUENDAL_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_FFMPEG)
