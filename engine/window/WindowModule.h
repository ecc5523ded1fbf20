#pragma once
// The window module: the SDL2 front-end and the backends it installs (window/backend and the
// windowed */backend sources), built as gearbolt-window.so and loaded by the gearbolt executable
// the first time it opens a window, so a headless run never maps SDL, OpenGL or X11.
//
// The module has no engine of its own: it resolves every engine symbol against the executable
// that loads it (which exports its symbols for that), so there is one copy of the engine's state.
// It offers one entry point, kWindowModuleEntry, of type WindowModuleEntry: it does what
// WindowFrontEnd::open promises (a new front-end, or nullptr with the reason in error).
//
// Executables that link the window backends in (tests, benchmarks) get the same entry point
// statically and open their windows without loading anything.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/window/WindowFrontEnd.h"

namespace eng {

// The module's file name.
inline constexpr const char* kWindowModuleFile = "gearbolt-window.so";
// The entry point's symbol.
inline constexpr const char* kWindowModuleEntry = "gbOpenWindowFrontEnd";
using WindowModuleEntry = WindowFrontEnd* (*)(Runtime& runtime, const WindowOptions& options,
                                              std::string& error);

// Where the loader looks for the module, in order: beside the executable (a build tree), then in
// the installed layout relative to it (<prefix>/bin/gearbolt → <prefix>/lib/gearbolt/, as the
// install rules put it). Empty when the system does not say where the executable is.
std::vector<std::filesystem::path> windowModuleCandidates();

}  // namespace eng

extern "C" eng::WindowFrontEnd* gbOpenWindowFrontEnd(eng::Runtime& runtime, const eng::WindowOptions& options,
                                                     std::string& error);
