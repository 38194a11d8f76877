# cmake -DFILES="a|b|..." -P CheckRunpath.cmake: fails when one of the programs or libraries
# carries an empty RUNPATH entry. The loader reads an empty entry as the current folder, so a
# library of that name in whatever folder the program is started from would be loaded in place
# of ours. (CMake pads a build tree's RUNPATH with empty entries when it must make room for a
# longer one at install.)
string(REPLACE "|" ";" files "${FILES}")
foreach(file IN LISTS files)
  execute_process(COMMAND readelf -d "${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${file}")
  endif()
  if(dynamic MATCHES "\\((RUNPATH|RPATH)\\)[^[]*\\[([^]]*)\\]")
    set(runpath "${CMAKE_MATCH_2}")
    if(runpath STREQUAL "" OR runpath MATCHES "(^:|::|:$)")
      message(FATAL_ERROR "${file} has an empty RUNPATH entry: [${runpath}]")
    endif()
    message(STATUS "${file}: [${runpath}]")
  endif()
endforeach()
