# The layers' arrows point down only: app → content → game → services → engine. This check fails
# the configure step (or, run with `cmake -DGB_LAYERS_ROOT=DIR -P CheckLayers.cmake`, exits with an
# error) when a source file of a layer includes a header of a layer above it, a file of
# engine/core includes a project header outside engine/core, or a file outside the backends
# (engine/*/backend/ and services/emulator/) includes a backend library's header (SQLite, libcurl,
# SDL2, Dear ImGui, Bullet, cpp-httplib, OpenGL), naming each such line.
# tests/, bench/ and fuzz/ sit on top of every layer and are not checked.

# The headers of the backend libraries, as included: sqlite3.h, curl/…, SDL*.h and SDL2/…,
# imgui*.h, Bullet's bt*.h, Bullet*/… and LinearMath/…, httplib.h, and GL's GL/, GLES*/, EGL/, KHR/.
set(GB_BACKEND_HEADER_RE
    "(sqlite3\\.h|curl/|SDL|imgui|bt[A-Z]|Bullet|LinearMath/|httplib\\.h|GL/|GLES[0-9]*/|EGL/|KHR/)")
# Where they may be included (paths relative to the root).
set(GB_BACKEND_DIR_RE "^(engine/[^/]+/backend/|services/emulator/)")
function(gb_check_layers root)
  set(_layers engine services game content app)
  set(_violations "")
  list(LENGTH _layers _count)
  math(EXPR _last "${_count} - 1")
  foreach(_i RANGE ${_last})
    list(GET _layers ${_i} _layer)
    # The layers above this one.
    set(_above "")
    math(EXPR _next "${_i} + 1")
    if(_next LESS_EQUAL _last)
      foreach(_j RANGE ${_next} ${_last})
        list(GET _layers ${_j} _up)
        list(APPEND _above ${_up})
      endforeach()
    endif()
    if(NOT _above)
      continue()
    endif()
    list(JOIN _above "|" _above_re)
    file(GLOB_RECURSE _files ${root}/${_layer}/*.h ${root}/${_layer}/*.hpp ${root}/${_layer}/*.cpp)
    foreach(_file ${_files})
      file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${_above_re})/")
      foreach(_line ${_lines})
        file(RELATIVE_PATH _rel ${root} ${_file})
        string(STRIP "${_line}" _line)
        list(APPEND _violations "  ${_rel}: ${_line}")
      endforeach()
    endforeach()
  endforeach()
  # The engine's ground floor: engine/core includes nothing of the project outside engine/core.
  set(_core_violations "")
  file(GLOB_RECURSE _files ${root}/engine/core/*.h ${root}/engine/core/*.hpp ${root}/engine/core/*.cpp)
  foreach(_file ${_files})
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line ${_lines})
      if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"engine/core/")
        file(RELATIVE_PATH _rel ${root} ${_file})
        string(STRIP "${_line}" _line)
        list(APPEND _core_violations "  ${_rel}: ${_line}")
      endif()
    endforeach()
  endforeach()
  # The backend libraries' headers: only in the backends.
  set(_backend_violations "")
  foreach(_layer engine services game content app)
    file(GLOB_RECURSE _files ${root}/${_layer}/*.h ${root}/${_layer}/*.hpp ${root}/${_layer}/*.cpp)
    foreach(_file ${_files})
      file(RELATIVE_PATH _rel ${root} ${_file})
      if(_rel MATCHES "${GB_BACKEND_DIR_RE}")
        continue()
      endif()
      file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${GB_BACKEND_HEADER_RE}")
      foreach(_line ${_lines})
        string(STRIP "${_line}" _line)
        list(APPEND _backend_violations "  ${_rel}: ${_line}")
      endforeach()
    endforeach()
  endforeach()
  set(_text "")
  if(_violations)
    list(JOIN _violations "\n" _list)
    string(APPEND _text "Upward includes (a layer may include only itself and the layers below it: "
                        "app -> content -> game -> services -> engine):\n${_list}\n")
  endif()
  if(_core_violations)
    list(JOIN _core_violations "\n" _list)
    string(APPEND _text "Includes from engine/core of anything outside engine/core (the runtime's "
                        "parts beyond core come through hooks, engine/Engine.h):\n${_list}\n")
  endif()
  if(_backend_violations)
    list(JOIN _backend_violations "\n" _list)
    string(APPEND _text "Backend libraries' headers outside the backends (SQLite, libcurl, SDL2, Dear ImGui, "
                        "Bullet, cpp-httplib and OpenGL are included only by engine/*/backend/ and "
                        "services/emulator/ files):\n${_list}\n")
  endif()
  if(_text)
    message(FATAL_ERROR "${_text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED GB_LAYERS_ROOT)
  gb_check_layers(${GB_LAYERS_ROOT})
endif()
