# The song database loads its engine module from the plug-in folder (platform/sqlengine).
add_dependencies(quendal quendal-sqlengine)
# The iTunes library XML is read as a stream with expat (library/itunes).
pkg_check_modules(QUENDAL_EXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
target_link_libraries(quendal-library-objects PUBLIC PkgConfig::QUENDAL_EXPAT)
