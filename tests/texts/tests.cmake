# Compiles the translation fixtures of this folder into .qm files beside the test, the same
# form the program loads from its resources.
set(texts_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/${test_target}_translations)
set(texts_qm_files)
foreach(language de fr)
  set(ts ${dir}/quendal_${language}.ts)
  set(qm ${texts_qm_dir}/quendal_${language}.qm)
  add_custom_command(OUTPUT ${qm}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${texts_qm_dir}
                     COMMAND Qt6::lrelease -silent ${ts} -qm ${qm}
                     DEPENDS ${ts}
                     VERBATIM)
  list(APPEND texts_qm_files ${qm})
endforeach()
add_custom_target(${test_target}_translations DEPENDS ${texts_qm_files})
add_dependencies(${test_target} ${test_target}_translations)
target_compile_definitions(${test_target} PRIVATE QUENDAL_TEST_TRANSLATIONS_DIR="${texts_qm_dir}")
