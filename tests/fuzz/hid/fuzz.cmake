# The report-descriptor parser and the input decoder, fed the tests' devices.
quendal_fuzz_target(fuzz_hid_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/HidReport_fuzz.cpp
                    ${PROJECT_SOURCE_DIR}/platform/hid/ReportDescriptor.cpp
                    ${PROJECT_SOURCE_DIR}/platform/hid/ReportFields.cpp
                    ${PROJECT_SOURCE_DIR}/platform/hid/InputDecoder.cpp)
