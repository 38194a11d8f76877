# Functions of libraries that controller bundles carry are called through libffi.
pkg_check_modules(QUENDAL_FFI REQUIRED IMPORTED_TARGET libffi)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_FFI)
