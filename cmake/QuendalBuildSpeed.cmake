# What keeps the build fast on a small machine without changing what it checks.
#
# Compiler cache: ccache, when installed, serves every compile it has seen before, also from
# another checkout of the same sources (CI builds a fresh clone in a folder of its own). Its
# keys leave the checkout's path out: paths under the checkout are made relative to its top
# (base_dir) and the compile's folder is not hashed. The cache itself stays outside the
# checkout: CCACHE_DIR when set, else ccache's own default (~/.cache/ccache).
option(QUENDAL_CCACHE "Compile through ccache when it is installed" ON)
if(QUENDAL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(QUENDAL_CCACHE_PROGRAM ccache)
  if(QUENDAL_CCACHE_PROGRAM)
    # Set through the environment: the ccache of Debian 12 takes no settings on its command line.
    set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
                  ${QUENDAL_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
  endif()
endif()

# Unity builds: a target compiles its sources in batches, one compiler run per batch, so the
# headers (Qt's, GoogleTest's and the standard library's) are parsed once per batch instead of
# once per file. Parsing them is most of a file's compile under the sanitizers: a file of the
# program takes 4.4 to 13 CPU seconds, 4.7 to 7.6 of them with -fsyntax-only; the media tests
# take 2.7 times less CPU time in batches. QUENDAL_UNITY_TARGETS names the targets built so;
# ALL, the default, builds every target so (the fuzz targets too), an empty list none. Every
# test executable builds so too (QUENDAL_UNITY_TESTS; a test folder's tests.cmake may set test_unity
# OFF). A source that cannot share a batch (file-local names clashing with another file's) is
# listed below; a source with its own compile options or definitions is left out by CMake itself.
# (No precompiled headers: with GCC they do not pay. A header of Qt, GoogleTest and the standard
# library precompiled with the sanitizers' flags is a 175 MB file that every compile reads in:
# the system time that costs takes back what it saves in parsing, 0 to 30 % of a file's CPU
# time, and each target's copy would fill the compiler cache.)
set(QUENDAL_UNITY_TARGETS ALL CACHE STRING "Targets compiled in unity batches (ALL for every target)")
option(QUENDAL_UNITY_TESTS "Compile every test executable in unity batches" ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(QUENDAL_UNITY_TARGETS STREQUAL "ALL")
  set(CMAKE_UNITY_BUILD ON)
endif()
if(QUENDAL_UNITY_TARGETS OR QUENDAL_UNITY_TESTS)
  # In a batch every source is an included file, so each fixture class in an anonymous namespace
  # would be reported as a header type of internal linkage.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
  # The batches include their sources by absolute path: mapping the checkout's top away keeps
  # __FILE__, the debug information and so the compiler cache's keys the same in every checkout.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

# Sources whose file-local names clash with another source's in the same batch, relative to the
# checkout's top. Rename the clashing name where you can; list the file here where you cannot.
# A batch takes the next sources of its target in order, so a source added, left out or given
# options of its own in one build shifts every later batch of that build: a source that has
# options of its own in some build only (the TSan build's warning option on ModPrefsOutputs.cpp)
# is listed too, so that every build compiles the same batches and one build's success speaks
# for the others.
set(QUENDAL_UNITY_EXCLUDED
    platform/audio/GraphicEQRender.cpp
    platform/audio/GraphicEQVector.cpp
    src/Ambiro/CalculateBPM.cpp
    src/Ambiro/CalculateStartPoint.cpp
    src/prefs/ModPrefsOutputs.cpp
    tests/Ambiro/CalculateBPM_test.cpp
    tests/Ambiro/CalculateStartPoint_test.cpp
    tests/Ambiro/OnsetLookAhead_test.cpp
    tests/Ambiro/SongLoaderTask_test.cpp
    tests/Ambiro/beattracker/CBeatTracker_test.cpp
    tests/Ambiro/beattracker/COnsetTracking_test.cpp
    tests/audio/QuicktimeChannelMapping_test.cpp
    tests/songloading/SongLoaderMessages_test.cpp
    tests/controllers/ControllerStartUp_test.cpp
    tests/controllers/HIDScriptAPI_test.cpp
    tests/platform/media/TimeBase_test.cpp
    tests/prefswindows/assistant/SetupAssistantLayout_test.cpp
    tests/prefswindows/assistant/SetupAssistantStartUp_test.cpp
    tests/rack/RackLayout_test.cpp)

# Marks the listed sources in the folders of the given targets (a source's properties belong to
# the folder whose CMakeLists.txt made its target).
function(quendal_unity_exclusions)
  list(TRANSFORM QUENDAL_UNITY_EXCLUDED PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE _files)
  set_source_files_properties(${_files} TARGET_DIRECTORY ${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Called once every target exists: turns batches on for the chosen targets and marks the listed
# sources in the folders of the given targets.
function(quendal_unity_batches)
  if(QUENDAL_UNITY_TARGETS AND NOT QUENDAL_UNITY_TARGETS STREQUAL "ALL")
    set_target_properties(${QUENDAL_UNITY_TARGETS} PROPERTIES UNITY_BUILD ON)
  endif()
  quendal_unity_exclusions(${ARGN})
endfunction()
