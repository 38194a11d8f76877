# Include roots made in the build folder, so that a target sees the headers it may include and
# no others: a root holds PREFIX (say `rack/roles`) as a symbolic link to SOURCE_DIR, and a
# target compiled with `-I<root>` finds "rack/roles/Rack.h" and nothing else of the source tree.
# Sub-folders named in LEAVE_OUT are left out of the root (they are targets of their own, higher
# up): the root then holds PREFIX as a folder with a link to each other entry of SOURCE_DIR.
# The roots are made again at every configure, which the source globs' CONFIGURE_DEPENDS
# starts when a file is added or removed. Sets OUT to the root's folder.
function(quendal_include_root OUT NAME SOURCE_DIR PREFIX)
  cmake_parse_arguments(ARG "" "" "LEAVE_OUT" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include-roots/${NAME})
  file(REMOVE_RECURSE ${root})
  if(NOT ARG_LEAVE_OUT)
    get_filename_component(parent ${root}/${PREFIX} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${SOURCE_DIR} ${root}/${PREFIX} SYMBOLIC)
  else()
    file(MAKE_DIRECTORY ${root}/${PREFIX})
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST ARG_LEAVE_OUT)
        file(CREATE_LINK ${SOURCE_DIR}/${entry} ${root}/${PREFIX}/${entry} SYMBOLIC)
      endif()
    endforeach()
  endif()
  set(${OUT} ${root} PARENT_SCOPE)
endfunction()
