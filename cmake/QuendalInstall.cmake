# `cmake --install` lays the program out as
#   <prefix>/bin/quendal
#   <prefix>/lib/quendal/   the platform library and libAmbiro.so
#   <prefix>/share/quendal/ resources (translations, help, skins, controller bundles)
# The program looks for these folders beside its own, so the layout is fixed whatever the
# distribution's library folder. Every binary finds the libraries it needs relative to
# itself ($ORIGIN), in the build tree as well as installed: never in a build folder that
# may be gone, or that another user may have made.
set_target_properties(quendal PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/quendal" BUILD_RPATH_USE_ORIGIN ON)
set_target_properties(quendal-platform Ambiro PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_RPATH_USE_ORIGIN ON)

install(TARGETS quendal RUNTIME DESTINATION bin)
install(TARGETS quendal-platform Ambiro LIBRARY DESTINATION lib/quendal NAMELINK_SKIP)
# The folder is made even while no resource is shipped: the program tells an installed copy
# from one in the build tree by it.
install(DIRECTORY DESTINATION share/quendal)
if(EXISTS ${PROJECT_SOURCE_DIR}/resources)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION share/quendal)
endif()
