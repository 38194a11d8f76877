# The end-to-end road: the built program on a virtual X display, driven from outside by
# xdotool, its sound recorded through ALSA. Each step is a Python script; a step skips
# (exit 77) where Xvfb, xdotool, ffmpeg or sox is missing. The screenshots and console of
# each run go to test-output/e2e/<step>. The steps are the longest tests: their cost has ctest start
# them first, so that they do not run alone at the end of a run. A step on one busy core may take
# ten minutes: its waits allow for that (road.py), and so does its timeout.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  file(GLOB e2e_steps CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/road*_*.py)
  function(quendal_e2e_step name step)
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${step} ${ARGN})
    set_tests_properties(${name} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e COST 1000
      ENVIRONMENT "QUENDAL_PROGRAM=$<TARGET_FILE:quendal>;QUENDAL_E2E_OUTPUT=${CMAKE_BINARY_DIR}/test-output/e2e")
  endfunction()
  foreach(step IN LISTS e2e_steps)
    get_filename_component(step_name ${step} NAME_WE)
    if(step_name STREQUAL "road7_window_states")
      # Once under each window manager the step knows (window_manager.py), each run a test of
      # its own, so that ctest runs them side by side.
      foreach(manager IN ITEMS openbox xfwm4 metacity)
        quendal_e2e_step(e2e.${step_name}.${manager} ${step} ${manager})
      endforeach()
    else()
      quendal_e2e_step(e2e.${step_name} ${step})
    endif()
  endforeach()
  # The sound steps load two tracks and play for 30 s on a machine kept busy on purpose. They
  # judge the program's timing, which only an optimised build shows: a sanitizer build is late
  # by seconds under the load, so they carry a label of their own that scripts/test leaves out
  # (run them on a Release build: ctest -L e2e-sound).
  set_tests_properties(e2e.road6_sound_mode1 e2e.road6_sound_mode2 e2e.road6_sound_mode3 e2e.road6_sound_mode4
                       PROPERTIES LABELS e2e-sound)
  # The road's and the soak's ear on made-up recordings: needs neither a display nor the program.
  add_test(NAME e2e.track_ends_test COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/track_ends_test.py)
  set_tests_properties(e2e.track_ends_test PROPERTIES LABELS e2e)
  # The spectrum measurement (spectrum_check.py, a tool run by hand) on made-up recordings.
  add_test(NAME e2e.spectrum_test COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/spectrum_test.py)
  set_tests_properties(e2e.spectrum_test PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
endif()
