# The end-to-end tests drive the tracker with the benchmark's own driver.
target_sources(${test_target} PRIVATE ${PROJECT_SOURCE_DIR}/bench/beattracker/BpmDriver.cpp)
target_include_directories(${test_target} PRIVATE ${PROJECT_SOURCE_DIR}/bench/beattracker)
