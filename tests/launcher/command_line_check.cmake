# The program's command line: --help and --version print and exit 0 without
# opening a window; an unknown argument prints the usage and exits 2.
# cmake -DPROGRAM=<kestrimo> -DVERSION=<x.y.z> -P command_line_check.cmake
cmake_minimum_required(VERSION 3.25)
function(run expected_code stream pattern)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "kestrimo ${ARGN}: exit ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  if(stream STREQUAL "out")
    set(text "${out}")
  else()
    set(text "${err}")
  endif()
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "kestrimo ${ARGN}: the std${stream} lacks '${pattern}':\n${out}${err}")
  endif()
endfunction()
run(0 out "usage: kestrimo \\[--replay FILE\\].*--version" --help)
run(0 out "^kestrimo ${VERSION}\n$" --version)
run(2 err "usage: kestrimo" --no-such-option)
run(2 err "usage: kestrimo" --help extra)
