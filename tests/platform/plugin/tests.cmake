# Plug-in libraries the host's tests load with dlopen: a well-behaved one, and one per fault
# the host must refuse. Their paths reach the tests as compile definitions.
set(_plugin_dir ${CMAKE_CURRENT_LIST_DIR}/testplugins)
add_library(quendal-test-plugin MODULE ${_plugin_dir}/TestPlugin.cpp)
target_link_libraries(quendal-test-plugin PRIVATE quendal-platform quendal_compile_options)
set_target_properties(quendal-test-plugin PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_dependencies(${test_target} quendal-test-plugin)
target_compile_definitions(${test_target} PRIVATE TEST_PLUGIN_PATH="$<TARGET_FILE:quendal-test-plugin>")

foreach(_fault NO_ENTRY ENTRY_FAILS BAD_REGISTRATION CLASH)
  string(TOLOWER ${_fault} _name)
  string(REPLACE "_" "-" _name ${_name})
  add_library(quendal-test-plugin-${_name} MODULE ${_plugin_dir}/FaultyPlugin.cpp)
  target_link_libraries(quendal-test-plugin-${_name} PRIVATE quendal-platform quendal_compile_options)
  target_compile_definitions(quendal-test-plugin-${_name} PRIVATE FAULT_${_fault})
  set_target_properties(quendal-test-plugin-${_name} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  add_dependencies(${test_target} quendal-test-plugin-${_name})
  target_compile_definitions(${test_target} PRIVATE
                             FAULTY_PLUGIN_${_fault}="$<TARGET_FILE:quendal-test-plugin-${_name}>")
endforeach()
