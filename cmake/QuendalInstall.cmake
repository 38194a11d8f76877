# `cmake --install` lays the program out as
#   <prefix>/bin/quendal
#   <prefix>/lib/quendal/   the program and platform libraries, libAmbiro.so and the database
#                           engine module
#   <prefix>/share/quendal/ resources (translations, help, skins, controller bundles)
#   <prefix>/share/doc/quendal/README.md  what the About window and the shipped controller
#                           bundles point at
# The program looks for these folders beside its own, so the layout is fixed whatever the
# distribution's library folder. Every binary finds the libraries it needs relative to
# itself ($ORIGIN), in the build tree as well as installed: never in a build folder that
# may be gone, or that another user may have made.
set_target_properties(quendal PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/quendal" BUILD_RPATH_USE_ORIGIN ON)
set_target_properties(quendal-core quendal-platform Ambiro quendal-sqlengine PROPERTIES INSTALL_RPATH "$ORIGIN"
                                                                     BUILD_RPATH_USE_ORIGIN ON)

install(TARGETS quendal RUNTIME DESTINATION bin)
install(TARGETS quendal-core quendal-platform Ambiro quendal-sqlengine LIBRARY DESTINATION lib/quendal NAMELINK_SKIP)
# The folder is made even while no resource is shipped: the program tells an installed copy
# from one in the build tree by it.
install(DIRECTORY DESTINATION share/quendal)
# Shipped resources; the skin's pictures and the controller bundles' pictures are drawn at
# build time and install from the build tree (resources/skin, resources/Controllers), so the
# generators' sources stay behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION share/quendal PATTERN skin EXCLUDE
        PATTERN Controllers EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/quendal)
