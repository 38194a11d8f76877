# The skin pictures are drawn at build time by the generator from one table
# (resources/skin/SkinTable.cpp): knob frames and LCD digits as files under
# <build>/resources/ExternalImages, every other picture embedded in the program as the
# Qt resource "skin". Nothing generated is committed.
set(skin_dir ${PROJECT_SOURCE_DIR}/resources/skin)
add_library(quendal-skin-table STATIC ${skin_dir}/SkinTable.cpp ${skin_dir}/SkinTableRack.cpp
            ${skin_dir}/SkinTableLibraryGrid.cpp ${skin_dir}/SkinArt.cpp)
# It shares the knob frames' file names with the loader in src/controls.
target_include_directories(quendal-skin-table PUBLIC ${skin_dir} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quendal-skin-table PUBLIC Qt6::Gui quendal_compile_options)
add_executable(quendal-skin-generator ${skin_dir}/SkinGenerator.cpp)
target_link_libraries(quendal-skin-generator PRIVATE quendal-skin-table)

set(QUENDAL_SKIN_RESOURCES ${PROJECT_BINARY_DIR}/resources)
set(skin_embedded ${PROJECT_BINARY_DIR}/skin)
add_custom_command(
  OUTPUT ${skin_embedded}/skin_rcc.cpp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUENDAL_SKIN_RESOURCES}/ExternalImages ${skin_embedded}
  # Fontconfig keeps its caches for the life of the process: not leaks of ours. The generator
  # is a build-time tool: the ThreadSanitizer build runs it without reports.
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=report_bugs=0
          $<TARGET_FILE:quendal-skin-generator> ${QUENDAL_SKIN_RESOURCES} ${skin_embedded}
  COMMAND Qt6::rcc --name skin --output ${skin_embedded}/skin_rcc.cpp ${skin_embedded}/skin.qrc
  DEPENDS quendal-skin-generator
  COMMENT "Drawing the skin pictures"
  VERBATIM)
target_sources(quendal-core PRIVATE ${skin_embedded}/skin_rcc.cpp)
install(DIRECTORY ${QUENDAL_SKIN_RESOURCES}/ExternalImages DESTINATION share/quendal)
