# The size a phone gives for a file (the lookup over the phone file service is never called, so
# not linked: the target reads the text only).
quendal_fuzz_objects(fuzz-phone-file-size SOURCES ${PROJECT_SOURCE_DIR}/platform/phone/PhoneFileSize.cpp)
quendal_fuzz_target(fuzz_phone_file_size SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhoneFileSize_fuzz.cpp
                    LIBRARIES fuzz-phone-file-size)

# A file's information as the phone's file service answers it, read pair by pair through the
# service and by the size lookup.
pkg_check_modules(FUZZ_PHONE REQUIRED IMPORTED_TARGET libimobiledevice-1.0)
quendal_fuzz_target(fuzz_phone_file_info SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhoneFileInfo_fuzz.cpp
                    ${PROJECT_SOURCE_DIR}/platform/phone/AfcFileInfo.cpp
                    ${PROJECT_SOURCE_DIR}/platform/phone/PhoneFileService.cpp
                    LIBRARIES fuzz-phone-file-size PkgConfig::FUZZ_PHONE)
