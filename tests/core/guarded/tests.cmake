# Exceptions escaping Qt's event delivery are caught by the program's own QApplication,
# which the shared test main cannot make (it makes a plain one): this folder brings a
# main that makes the program's App instead.
get_target_property(_guarded_links ${test_target} LINK_LIBRARIES)
list(REMOVE_ITEM _guarded_links quendal-qt-test-main)
set_property(TARGET ${test_target} PROPERTY LINK_LIBRARIES ${_guarded_links} quendal-core GTest::gtest)
