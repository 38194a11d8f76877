# The real start-up, as the program runs it; the tables are read back with SQLite.
target_link_libraries(${test_target} PRIVATE PkgConfig::QUENDAL_SQLITE)
quendal_test_starts_program(${test_target})
