# Include roots made in the build folder, so that a target sees the headers it may include and
# no others: a root holds PREFIX (say `roles/rack`) as a symbolic link to SOURCE_DIR, and a
# target compiled with `-I<root>` finds "roles/rack/Rack.h" and nothing else of the source tree.
# The roots are made again at every configure, which the source globs' CONFIGURE_DEPENDS
# starts when a file is added or removed. Sets OUT to the root's folder.
function(quendal_include_root OUT NAME SOURCE_DIR PREFIX)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${NAME})
  file(REMOVE_RECURSE ${root})
  get_filename_component(parent ${root}/${PREFIX} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${SOURCE_DIR} ${root}/${PREFIX} SYMBOLIC)
  set(${OUT} ${root} PARENT_SCOPE)
endfunction()
