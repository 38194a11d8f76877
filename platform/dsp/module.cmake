# The signal-processing kit is backed by FFTW3 in single precision.
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
target_link_libraries(quendal-platform PRIVATE PkgConfig::FFTW3F)
