cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix, then runs the installed game on a driver script from a
# working directory outside the source and build trees, with no hint of where its data files are,
# and (when the build has the window module, MODULE: its path under the prefix) in a window.
file(REMOVE_RECURSE ${PREFIX} ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
foreach(_file bin/gearbolt bin/gearbolt-services share/gearbolt/content/config/ads.json
              share/gearbolt/content/config/remote_config.json share/gearbolt/content/devices
              share/applications/gearbolt.desktop share/icons/hicolor/scalable/apps/gearbolt.svg ${MODULE})
  if(NOT EXISTS ${PREFIX}/${_file})
    message(FATAL_ERROR "the install lacks ${_file}")
  endif()
endforeach()
file(READ ${SCRIPT} _text)
string(REPLACE "@PREFIX@" "${PREFIX}" _text "${_text}")
file(WRITE ${WORK}/installed.gbs "${_text}")
set(ENV{GEARBOLT_CONTENT_DIR} "")
set(ENV{DISPLAY} "")
execute_process(COMMAND ${PREFIX}/bin/gearbolt --headless --trace --data-dir ${WORK}/data --script installed.gbs
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}${err}")
endif()
file(READ ${WORK}/data/gearbolt.log _log)
if(NOT _log MATCHES "\\[info\\] Scene loaded: Boot")
  message(FATAL_ERROR "the run left no log file with its lines in the data directory")
endif()
execute_process(COMMAND ${PREFIX}/bin/gearbolt-services --help WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed gearbolt-services failed (${rc}): ${err}")
endif()
# The installed game opens its window from the installed module (SDL's offscreen driver: a real GL
# context without an X server).
if(MODULE)
  set(ENV{SDL_VIDEODRIVER} offscreen)
  set(ENV{SDL_AUDIODRIVER} dummy)
  set(ENV{ASAN_OPTIONS} detect_leaks=0)
  execute_process(COMMAND ${PREFIX}/bin/gearbolt --scene Demo --frames 2 --data-dir ${WORK}/window
                          --screenshot-after 0 ${WORK}/window.png
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR err MATCHES "no window" OR NOT EXISTS ${WORK}/window.png)
    message(FATAL_ERROR "the installed game opened no window (${rc}):\n${out}${err}")
  endif()
endif()
