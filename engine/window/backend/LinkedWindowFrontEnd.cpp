// WindowFrontEnd::open for executables that link the window backends in (tests, benchmarks): the
// module's entry point, called directly.
#include "engine/window/WindowModule.h"

namespace eng {

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(Runtime& runtime, const WindowOptions& options,
                                                     std::string& error) {
  return std::unique_ptr<WindowFrontEnd>(gbOpenWindowFrontEnd(runtime, options, error));
}

}  // namespace eng
