# Runs one driver script in a fresh data directory: headless, or in a window under xvfb-run when
# XVFB_RUN is given. See CMakeLists.txt for *.fail.gbs.
# The game itself applies the script's lines "# options: ARGS" (@SCRIPT_DIR@ in them being the
# script's folder), so the run here is the one a person gets with `gearbolt --script FILE`.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
if(XVFB_RUN)
  set(cmd ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} --data-dir ${DATA} --script ${SCRIPT})
else()
  set(ENV{DISPLAY} "")
  set(cmd ${GAME} --headless --data-dir ${DATA} --script ${SCRIPT})
endif()
execute_process(COMMAND ${cmd} WORKING_DIRECTORY ${DATA}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(SCRIPT MATCHES "\\.fail\\.gbs$")
  file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
  string(REGEX REPLACE "^# fails with: " "" wanted "${first}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "expected exit status 1, got ${rc}")
  endif()
  string(FIND "${out}${err}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected the failure to print: ${wanted}")
  endif()
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "script failed with status ${rc}")
endif()
