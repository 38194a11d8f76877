# The size a phone gives for a file. The lookup over the phone file service is left out by the
# linker's garbage collection: the target reads the text only.
quendal_fuzz_target(fuzz_phone_file_size SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhoneFileSize_fuzz.cpp
                    ${PROJECT_SOURCE_DIR}/platform/phone/PhoneFileSize.cpp)
target_compile_options(fuzz_phone_file_size PRIVATE -ffunction-sections -fdata-sections)
target_link_options(fuzz_phone_file_size PRIVATE -fuse-ld=lld -Wl,--gc-sections)
