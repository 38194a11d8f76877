# The preferences file reader and writer.
quendal_fuzz_target(fuzz_preferences SOURCES ${CMAKE_CURRENT_LIST_DIR}/Preferences_fuzz.cpp
                    ${PROJECT_SOURCE_DIR}/src/prefs/EasyPrefs.cpp LIBRARIES fuzz-files Qt6::Core)
