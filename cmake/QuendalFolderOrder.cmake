# The folders' order, kept by the build itself (scripts/include-graph says how each check reads
# the code).
#
# Includes, before anything compiles: the include roots refuse a header of a higher folder named
# from a root, but not one the compiler finds beside the including file ("../deck/X.h", or a
# higher folder's files nested in the includer's own folder). The check runs again whenever a
# source, the list of folders or the script changes, and every program folder, Ambiro and the
# platform wait for it.
function(quendal_include_order_check)
  set(patterns "")
  foreach(area src platform tests bench)
    foreach(ending h hpp c cpp inc)
      list(APPEND patterns ${PROJECT_SOURCE_DIR}/${area}/*.${ending})
    endforeach()
  endforeach()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${patterns})
  set(stamp ${PROJECT_BINARY_DIR}/include-order.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${PROJECT_SOURCE_DIR}/scripts/include-graph --quiet
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/scripts/include-graph ${PROJECT_SOURCE_DIR}/src/CMakeLists.txt
                     COMMENT "Checking that every include follows the folders' order"
                     VERBATIM)
  add_custom_target(quendal-include-order DEPENDS ${stamp})
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} quendal-include-order)
  endforeach()
endfunction()

# Calls, once the program's library has linked: every symbol a folder's objects use must be
# defined in that folder or one below. The build lists each folder target's objects for the
# script (folder-objects/<target>.txt); the program links only after the check has passed.
function(quendal_link_order_check library program)
  set(stamp ${PROJECT_BINARY_DIR}/link-order.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${PROJECT_SOURCE_DIR}/scripts/include-graph --no-includes --quiet --links ${PROJECT_BINARY_DIR}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${library} ${PROJECT_SOURCE_DIR}/scripts/include-graph
                     COMMENT "Checking that every call follows the folders' order"
                     VERBATIM)
  add_custom_target(quendal-link-order ALL DEPENDS ${stamp})
  add_dependencies(${program} quendal-link-order)
endfunction()

# Writes the list of a folder target's objects for the link check.
function(quendal_list_folder_objects target)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/folder-objects/${target}.txt
       CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
endfunction()
