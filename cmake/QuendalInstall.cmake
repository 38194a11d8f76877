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
# may be gone, or that another user may have made. Each carries one RUNPATH for both places
# (the build tree keeps the platform library in platform/, the others in src/): a RUNPATH that
# differs at install would be rewritten in place there, and CMake pads the build tree's with
# empty entries to make room, which the loader reads as the current folder.
set_target_properties(quendal PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/quendal;$ORIGIN;$ORIGIN/../platform"
                                         BUILD_WITH_INSTALL_RPATH ON)
set_target_properties(quendal-core Ambiro quendal-sqlengine PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/../platform"
                                                                       BUILD_WITH_INSTALL_RPATH ON)
set_target_properties(quendal-platform PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)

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
