# File references, file URLs (the program's and the media layer's) and an iPod's track locations.
quendal_fuzz_target(fuzz_file_reference SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileReference_fuzz.cpp
                    ${PROJECT_SOURCE_DIR}/src/library/ipod/iPodLocation.cpp
                    ${PROJECT_SOURCE_DIR}/src/library/ipod/VolumeFolderListings.cpp
                    ${PROJECT_SOURCE_DIR}/platform/media/DataRef.cpp
                    LIBRARIES fuzz-files Qt6::Core)
