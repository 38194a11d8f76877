# The shipped controller bundles and the SubclassCode folder are copied into the build's
# resources folder, where the program run from the build tree finds them, and their pictures
# are drawn there by the generator. Nothing generated is committed. Writing TIFF needs Qt's
# image-format plug-ins (qt6-image-formats-plugins).
set(bundles_source ${PROJECT_SOURCE_DIR}/resources/Controllers)
set(bundles_built ${PROJECT_BINARY_DIR}/resources/Controllers)
add_executable(quendal-thumbnail-generator ${bundles_source}/ThumbnailGenerator.cpp)
target_link_libraries(quendal-thumbnail-generator PRIVATE Qt6::Gui quendal_compile_options)

set(shipped_bundle_folders SubclassCode Keyboard.plugin Mouse.plugin)
set(bundle_copies)
set(bundle_files)
foreach(folder IN LISTS shipped_bundle_folders)
  list(APPEND bundle_copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${bundles_source}/${folder}
       ${bundles_built}/${folder})
  file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS ${bundles_source}/${folder}/*)
  list(APPEND bundle_files ${folder_files})
endforeach()
set(bundles_stamp ${PROJECT_BINARY_DIR}/controller-bundles.stamp)
add_custom_command(
  OUTPUT ${bundles_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundles_built}
  ${bundle_copies}
  COMMAND ${CMAKE_COMMAND} -DBUNDLES=${bundles_built} -DREADME=${PROJECT_SOURCE_DIR}/README.md -P
          ${PROJECT_SOURCE_DIR}/cmake/QuendalReadMeAddress.cmake
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:quendal-thumbnail-generator> ${bundles_built}
  COMMAND ${CMAKE_COMMAND} -E touch ${bundles_stamp}
  DEPENDS quendal-thumbnail-generator ${bundle_files} ${PROJECT_SOURCE_DIR}/cmake/QuendalReadMeAddress.cmake
  COMMENT "Copying the controller bundles and drawing their pictures"
  VERBATIM)
add_custom_target(quendal-controller-bundles ALL DEPENDS ${bundles_stamp})
add_dependencies(quendal quendal-controller-bundles)
install(DIRECTORY ${bundles_built} DESTINATION share/quendal)
# The installed bundles name the installed README (wherever --prefix puts it), not the source
# tree's.
install(CODE "execute_process(COMMAND \${CMAKE_COMMAND}
  -DBUNDLES=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/quendal/Controllers
  -DREADME=\${CMAKE_INSTALL_PREFIX}/share/doc/quendal/README.md
  -P ${PROJECT_SOURCE_DIR}/cmake/QuendalReadMeAddress.cmake COMMAND_ERROR_IS_FATAL ANY)")
