# The signal-processing kit is backed by FFTW3 in single precision.
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
target_link_libraries(quendal-platform PRIVATE PkgConfig::FFTW3F)
# The kit's loops run on SIMD lanes only when their square roots need not set errno and
# their comparisons may be evaluated on every lane; nothing here reads errno or traps
# floating-point exceptions. Additions keep their order (no -ffast-math), so results
# stay the same on every run.
file(GLOB dsp_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set_source_files_properties(${dsp_sources} PROPERTIES COMPILE_OPTIONS "-fno-math-errno;-fno-trapping-math")
