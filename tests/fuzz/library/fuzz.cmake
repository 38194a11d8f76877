# The library readers: the iTunes library XML and the iTunesDB. A reader's source is an
# iBaseLibrary, whose import driver (progress window, song database) the readers never call.
set(library_dir ${PROJECT_SOURCE_DIR}/src/library)
quendal_fuzz_objects(fuzz-library LIBRARIES Qt6::Widgets SOURCES ${library_dir}/sources/iBaseLibrary.cpp
                     ${library_dir}/sources/iBaseTrack.cpp)
quendal_fuzz_target(fuzz_itunes_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/iTunesXml_fuzz.cpp
                    ${library_dir}/itunes/iTunesXmlReader.cpp ${library_dir}/itunes/PlistScalar.cpp
                    ${library_dir}/itunes/iTunesRecordKeys.cpp
                    LIBRARIES fuzz-library Qt6::Widgets PkgConfig::QUENDAL_EXPAT)

quendal_fuzz_target(fuzz_itunesdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/iTunesDB_fuzz.cpp ${library_dir}/ipod/iPodBaseLibrary.cpp
                    ${PROJECT_SOURCE_DIR}/tests/fuzz/support/Unreached.cpp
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
