# The phone file service talks to phones through libimobiledevice; usbmuxd keeps the pairing
# records it reads, and libplist parses them.
pkg_check_modules(QUENDAL_PHONE REQUIRED IMPORTED_TARGET libimobiledevice-1.0 libplist-2.0 libusbmuxd-2.0)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_PHONE)
