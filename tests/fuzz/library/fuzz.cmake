# The library readers: the iTunes library XML and the iTunesDB. A reader's source is an
# iBaseLibrary, whose import driver (progress window, song database) the readers never call.
set(library_dir ${PROJECT_SOURCE_DIR}/src/library)
quendal_fuzz_objects(fuzz-library LIBRARIES Qt6::Widgets PkgConfig::QUENDAL_EXPAT Threads::Threads SOURCES
                     ${library_dir}/sources/iBaseLibrary.cpp ${library_dir}/sources/iBaseTrack.cpp
                     ${library_dir}/itunes/iTunesXmlReader.cpp ${library_dir}/itunes/PlistEventWorker.cpp
                     ${library_dir}/itunes/PlistScalar.cpp
                     ${library_dir}/itunes/iTunesRecordKeys.cpp ${CMAKE_CURRENT_LIST_DIR}/iTunesLibrarySeeds.cpp)
quendal_fuzz_target(fuzz_itunes_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/iTunesXml_fuzz.cpp
                    LIBRARIES fuzz-library Qt6::Widgets PkgConfig::QUENDAL_EXPAT)

quendal_fuzz_target(fuzz_itunesdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/iTunesDB_fuzz.cpp ${library_dir}/ipod/iPodBaseLibrary.cpp
                    LIBRARIES fuzz-library fuzz-files Qt6::Widgets)
# iPodBaseLibrary keeps the library's ID in the song database; the target's source overrides both
# calls, which are still named by the base class's table of virtual functions (and its checks).
foreach(symbol _ZN9iDatabase22GetLibraryPersistentIDEv _ZN9iDatabase22SetLibraryPersistentIDERK7QString
               _ZTI9iDatabase)
  target_link_options(fuzz_itunesdb PRIVATE -Wl,--defsym=${symbol}=QuendalFuzzUnreached)
endforeach()
# The seeds are written by the tests' iTunesDB writer (libgpod).
add_dependencies(fuzz_itunesdb ipod_db_writer)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/iTunesDB_fuzz.cpp PROPERTIES
                            COMPILE_DEFINITIONS QUENDAL_IPOD_DB_WRITER="$<TARGET_FILE:ipod_db_writer>")

# What an iPod says of itself: its SysInfo file and the description over SCSI.
quendal_fuzz_target(fuzz_ipod_device SOURCES ${CMAKE_CURRENT_LIST_DIR}/iPodDevice_fuzz.cpp
                    ${library_dir}/ipod/iPodDeviceDescription.cpp
                    ${PROJECT_SOURCE_DIR}/platform/volumes/ScsiInquiry.cpp LIBRARIES fuzz-files Qt6::Core)

# The iTunes library file imported into a new song database: the reader, the import driver and
# its record writers, the song database wrappers, and the object runtime and the engine over
# SQLite, compiled here (the program's library and the platform's hold much more). The progress
# window and the error box are quiet stand-ins (support/QuietWindows.cpp).
file(GLOB fuzz_song_engine_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/objrt/*.cpp
     ${PROJECT_SOURCE_DIR}/platform/sqlengine/*.cpp ${PROJECT_SOURCE_DIR}/platform/tasks/*.cpp)
list(FILTER fuzz_song_engine_sources EXCLUDE REGEX "/ModuleEntry\\.cpp$|/tasks/Event(Queue)?\\.cpp$")
quendal_fuzz_objects(fuzz-song-engine SOURCES ${fuzz_song_engine_sources} ${PROJECT_SOURCE_DIR}/platform/fourcc/FourCC.cpp
                     LIBRARIES PkgConfig::QUENDAL_SQLITE PkgConfig::QUENDAL_ICU Threads::Threads ${CMAKE_DL_LIBS})
file(GLOB fuzz_song_database_sources CONFIGURE_DEPENDS ${library_dir}/database/*.cpp ${library_dir}/sources/*.cpp)
list(FILTER fuzz_song_database_sources EXCLUDE REGEX
     "/sources/iBase(Library|Track)\\.cpp$|/(BackgroundQueries|V4CCBackgroundQuery|V4CCSongDatabase|NSBundle|NSBundleClass|NSThreadClass)\\.cpp$")
set(core_dir ${PROJECT_SOURCE_DIR}/src/core)
set(prefs_model_dir ${PROJECT_SOURCE_DIR}/src/prefs)
quendal_fuzz_target(fuzz_itunes_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/iTunesImport_fuzz.cpp
                    ${fuzz_song_database_sources} ${library_dir}/itunes/iTunesBaseLibrary.cpp
                    ${library_dir}/itunes/iTunesFileReadLibrary.cpp ${library_dir}/itunes/WholeLibraryPlaylist.cpp
                    ${core_dir}/CleverProgressBar.cpp
                    ${core_dir}/AppProgressWindow.h ${prefs_model_dir}/ModPrefs.cpp ${prefs_model_dir}/ModPrefsLibraries.cpp
                    ${prefs_model_dir}/PrefBinding.cpp ${PROJECT_SOURCE_DIR}/src/subsystems/Subsystems.cpp ${core_dir}/SystemConsole.cpp
                    ${core_dir}/time/Clock.cpp ${core_dir}/time/Timer.cpp
                    ${PROJECT_SOURCE_DIR}/src/texts/ModLocalisation.cpp
                    ${PROJECT_SOURCE_DIR}/tests/fuzz/support/QuietWindows.cpp
                    LIBRARIES fuzz-library fuzz-files fuzz-song-engine fuzz-events Qt6::Widgets)
set_target_properties(fuzz_itunes_import PROPERTIES AUTOMOC ON)
# Named by the objects and never called: the program's engine module's folder (the target
# registers the engine itself) and the question before an import (asked only when the import was
# not asked for from the menu).
foreach(symbol _ZN9BuildInfo12PluginFolderEv _ZN9ModalHost17ShowMessageDialogERK13MessageDialog)
  target_link_options(fuzz_itunes_import PRIVATE -Wl,--defsym=${symbol}=QuendalFuzzUnreached)
endforeach()
