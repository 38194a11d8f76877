# What the file and preferences targets share: the program's file items and references, which
# need Qt Core only, and the trace hooks without the program's windows.
set(core_dir ${PROJECT_SOURCE_DIR}/src/core)
quendal_fuzz_objects(fuzz-files LIBRARIES Qt6::Core SOURCES
    ${core_dir}/FolderItem.cpp ${core_dir}/FSRef.cpp ${core_dir}/FSSpec.cpp ${core_dir}/FSCatalogInfo.cpp
    ${core_dir}/HFSUniStr255.cpp ${core_dir}/ModFolderItems.cpp ${core_dir}/MacOSException.cpp
    ${core_dir}/RuntimeException.cpp ${core_dir}/InvalidParameterException.cpp ${core_dir}/StackTrace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NoTrace.cpp ${CMAKE_CURRENT_LIST_DIR}/FuzzFolder.cpp)
# The events the MIDI client hands to the main thread, which the song engine's tasks send too.
quendal_fuzz_objects(fuzz-events SOURCES ${PROJECT_SOURCE_DIR}/platform/tasks/Event.cpp
                     ${PROJECT_SOURCE_DIR}/platform/tasks/EventQueue.cpp)
