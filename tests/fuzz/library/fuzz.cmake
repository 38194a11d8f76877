# The library readers: the iTunes library XML and the iTunesDB. A reader's source is an
# iBaseLibrary, whose import driver (progress window, song database) the readers never call:
# the targets leave it out with the linker's garbage collection.
set(library_dir ${PROJECT_SOURCE_DIR}/src/library)
set(library_fuzz_sources ${library_dir}/sources/iBaseLibrary.cpp ${library_dir}/sources/iBaseTrack.cpp)
quendal_fuzz_target(fuzz_itunes_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/iTunesXml_fuzz.cpp ${library_fuzz_sources}
                    ${library_dir}/itunes/iTunesXmlReader.cpp ${library_dir}/itunes/PlistScalar.cpp
                    ${library_dir}/itunes/iTunesRecordKeys.cpp LIBRARIES Qt6::Widgets PkgConfig::QUENDAL_EXPAT)
quendal_fuzz_target(fuzz_itunesdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/iTunesDB_fuzz.cpp ${library_fuzz_sources}
                    ${library_dir}/ipod/iPodBaseLibrary.cpp ${PROJECT_SOURCE_DIR}/tests/fuzz/support/NoTrace.cpp
                    ${PROJECT_SOURCE_DIR}/tests/fuzz/support/FuzzFolder.cpp
                    ${PROJECT_SOURCE_DIR}/tests/fuzz/support/Unreached.cpp LIBRARIES Qt6::Widgets)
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
foreach(target fuzz_itunes_xml fuzz_itunesdb)
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  target_link_options(${target} PRIVATE -fuse-ld=lld -Wl,--gc-sections)
endforeach()
