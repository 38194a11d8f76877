# The drawn controls show the skin pictures the build draws.
include(${PROJECT_SOURCE_DIR}/resources/skin/skin.cmake)
