# Bundles read their Info.plist (XML or binary) through libplist; the tests write theirs with it.
pkg_check_modules(QUENDAL_BUNDLE REQUIRED IMPORTED_TARGET GLOBAL libplist-2.0)
target_link_libraries(quendal-platform PRIVATE PkgConfig::QUENDAL_BUNDLE)
