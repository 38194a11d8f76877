# The size a phone gives for a file (the lookup over the phone file service is never called, so
# not linked: the target reads the text only).
quendal_fuzz_target(fuzz_phone_file_size SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhoneFileSize_fuzz.cpp
                    ${PROJECT_SOURCE_DIR}/platform/phone/PhoneFileSize.cpp)
