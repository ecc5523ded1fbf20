# Runs the game in modes that lose the player's data or ignore what was asked for, and checks
# that each says so in exactly one warning line on stderr, without --trace; a sound run says
# nothing of the kind. GAME: the binary; WORK: a scratch folder.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/good)
file(WRITE ${WORK}/plain-file "x")
# name | data dir | further options | the warning's text ("" for none)
set(cases
  "sound run|${WORK}/good||"
  "data dir under /proc|/proc/gearbolt-data||the data directory /proc/gearbolt-data cannot be written"
  "data dir below a file|${WORK}/plain-file/data||cannot be written"
  "services unreachable|${WORK}/good|--services,http://127.0.0.1:1|--services http://127.0.0.1:1 cannot be reached")
set(failed "")
foreach(c ${cases})
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 name)
  list(GET fields 1 data)
  list(GET fields 2 extra)
  list(GET fields 3 wanted)
  string(REPLACE "," ";" extra "${extra}")
  set(ENV{DISPLAY} "")
  execute_process(COMMAND ${GAME} --headless --frames 30 --data-dir ${data} ${extra}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # Without --trace stderr holds only warnings and errors, one line each.
  string(REGEX REPLACE "[^\n]" "" newlines "${err}")
  string(LENGTH "${newlines}" count)
  if(NOT rc EQUAL 0)
    string(APPEND failed "${name}: exit status ${rc}\n${err}\n")
  elseif(wanted STREQUAL "" AND NOT count EQUAL 0)
    string(APPEND failed "${name}: expected no warning, got: ${err}\n")
  elseif(NOT wanted STREQUAL "")
    string(FIND "${err}" "${wanted}" at)
    if(NOT count EQUAL 1 OR at EQUAL -1)
      string(APPEND failed "${name}: expected one warning saying '${wanted}', got: ${err}\n")
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
