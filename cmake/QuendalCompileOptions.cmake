# Warning and sanitizer flags shared by every target of the project.
add_library(quendal_compile_options INTERFACE)
target_compile_options(quendal_compile_options INTERFACE -Wall -Wextra -Wpedantic
                                                         -Wnon-virtual-dtor -Wno-missing-field-initializers)
# A local that hides another local. Clang has no such option of its own: -Wshadow warns of that
# and of a local hiding a variable of a namespace too; -Wshadow-uncaptured-local adds a lambda's
# names hiding its function's locals, which GCC counts as local too.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(quendal_compile_options INTERFACE -Wshadow=local)
else()
  target_compile_options(quendal_compile_options INTERFACE -Wshadow -Wshadow-uncaptured-local)
endif()
if(QUENDAL_WERROR)
  target_compile_options(quendal_compile_options INTERFACE -Werror)
endif()
# The sanitizer builds keep line tables only (-g1): their reports name each frame's function,
# file and line from them, and the full debug information of every type and variable would
# cost a compile 10 to 17 % more time and make its object 1.7 to 7 times larger.
if(QUENDAL_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(quendal_compile_options INTERFACE ${_san} -g1)
  target_link_options(quendal_compile_options INTERFACE ${_san})
endif()
# The fuzz build (scripts/fuzz): every compile carries libFuzzer's coverage hooks and the
# address and undefined-behaviour checks; only the fuzz targets link libFuzzer's main. Optimised
# so that a fuzzer runs fast, with line tables for its reports.
if(QUENDAL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUENDAL_FUZZ needs Clang (CC=clang CXX=clang++): libFuzzer is Clang's")
  endif()
  set(_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(quendal_compile_options INTERFACE ${_fuzz} -O1 -gline-tables-only
                                                           -Wno-unknown-warning-option)
  target_link_options(quendal_compile_options INTERFACE -fsanitize=address,undefined)
endif()
# ThreadSanitizer's build optimises at -O1 (after the build type's -O2, so it wins): a unity batch
# of the program's library compiles in 4.9 s with Clang at -O1 against 5.3 s at -O2, and the
# threaded tests it runs wait on their threads more than they compute.
if(QUENDAL_TSAN)
  target_compile_options(quendal_compile_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -g1 -O1)
  target_link_options(quendal_compile_options INTERFACE -fsanitize=thread)
endif()

# Collects the sources below DIR into OUT, leaving out any path that matches one of EXCLUDE.
function(quendal_collect_sources OUT DIR)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${DIR}/*.cpp" "${DIR}/*.c" "${DIR}/*.h")
  foreach(_pattern IN LISTS ARG_EXCLUDE)
    list(FILTER _found EXCLUDE REGEX "${_pattern}")
  endforeach()
  set(${OUT} ${_found} PARENT_SCOPE)
endfunction()
