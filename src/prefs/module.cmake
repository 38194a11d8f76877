# Under ThreadSanitizer's instrumentation GCC 12 warns that a std::function moved inside the
# preference table's std::variant "may be used uninitialized" (inside libstdc++'s variant move;
# no other build warns there; Clang knows no such warning).
if(QUENDAL_TSAN AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/prefs/ModPrefsOutputs.cpp
                              PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
endif()
