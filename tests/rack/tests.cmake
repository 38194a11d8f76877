# Menu shortcuts are sent to the rack window as key presses.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
# The library commands run over the real grid and tree on a song database file the test writes
# with SQLite directly, and load generated tracks through libAmbiro.so's song loader; the
# program finds the loader and the database engine module beside itself, and so does this test.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../songloading/LoadFixtures.cpp)
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
quendal_test_starts_program(${test_target})
