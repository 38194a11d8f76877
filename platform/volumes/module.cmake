# The block devices behind mounted volumes are looked up with libudev.
pkg_check_modules(QUENDAL_UDEV REQUIRED IMPORTED_TARGET libudev)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_UDEV)
