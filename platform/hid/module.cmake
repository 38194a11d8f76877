# HID devices are found through libudev and read through the kernel's hidraw nodes.
pkg_check_modules(QUENDAL_UDEV REQUIRED IMPORTED_TARGET libudev)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_UDEV)
