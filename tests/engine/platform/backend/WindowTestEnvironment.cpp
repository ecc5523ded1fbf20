// Process-wide settings of the window tests: SDL's offscreen video driver (a real GL context with
// no X server) and silent sound, unless the caller chose others; and no leak report, since Mesa
// and the display libraries keep allocations to the end of the process.
#include <cstdlib>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
const bool kEnvironmentSet = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
