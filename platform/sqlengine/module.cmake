# The database engine: SQLite behind the engine's classes, registered in the object runtime.
# `quendal-sqlengine-core` holds all of it so that tests link it directly; the program loads
# libquendal-sqlengine.so from its plug-in folder (beside libAmbiro.so), whose entry registers
# the classes. The module links the platform library, so it shares the program's runtime.
# Global: the tests and benchmarks make their fixtures with SQLite directly.
pkg_check_modules(QUENDAL_SQLITE REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
# The text collation and the folding LIKE (Debian's SQLite is built without ICU).
# Global: the song database fuzz target compiles the engine itself.
pkg_check_modules(QUENDAL_ICU REQUIRED IMPORTED_TARGET GLOBAL icu-uc icu-i18n)
file(GLOB sqlengine_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER sqlengine_sources EXCLUDE REGEX "/ModuleEntry\\.cpp$")
add_library(quendal-sqlengine-core STATIC ${sqlengine_sources})
target_link_libraries(quendal-sqlengine-core PUBLIC quendal-platform PkgConfig::QUENDAL_SQLITE PkgConfig::QUENDAL_ICU
                                             PRIVATE quendal_compile_options)
add_library(quendal-sqlengine MODULE ${CMAKE_CURRENT_LIST_DIR}/ModuleEntry.cpp)
target_link_libraries(quendal-sqlengine PRIVATE quendal-sqlengine-core quendal_compile_options)
set_target_properties(quendal-sqlengine quendal-sqlengine-core PROPERTIES
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# The program's plug-in folder in the build tree (BuildInfo::PluginFolder).
set_target_properties(quendal-sqlengine PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
