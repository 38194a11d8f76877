# The property-list reader of a bundle's Info.plist, and the controller's readers of the values
# it gives (the rest of the controller is never called, so not linked).
quendal_fuzz_target(fuzz_plist SOURCES ${CMAKE_CURRENT_LIST_DIR}/Plist_fuzz.cpp
                    ${PROJECT_SOURCE_DIR}/platform/bundle/PlistValue.cpp
                    ${PROJECT_SOURCE_DIR}/src/controllers/DJControllerBundleValues.cpp
                    ${PROJECT_SOURCE_DIR}/src/controllers/BitHelpers.cpp
                    ${PROJECT_SOURCE_DIR}/tests/support/PlistFixtures.cpp
                    LIBRARIES PkgConfig::QUENDAL_BUNDLE Qt6::Widgets)
