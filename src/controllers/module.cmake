# The controller bundles the program ships, ready in the build's resources folder.
include(${PROJECT_SOURCE_DIR}/resources/Controllers/bundles.cmake)
