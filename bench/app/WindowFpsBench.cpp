// Frames per second of the window at 1280x720 on the demo scene: one iteration is one whole
// frame (the runtime's step, then drawing and presenting), without vsync.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/platform/backend/WindowFrontEnd.h"

#ifdef GB_HAVE_WINDOW
static void BM_WindowFrameDemoScene(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("needs a display (./dev bench runs under xvfb-run when there is none)");
    return;
  }
  eng::RuntimeOptions options;
  options.firstScene = "Demo";
  options.install = [](eng::Runtime& rt) { content::registerContent(rt); };
  eng::Runtime runtime(options);
  eng::WindowOptions window;
  window.vsync = false;
  std::string error;
  auto frontEnd = eng::WindowFrontEnd::open(runtime, window, error);
  if (!frontEnd) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  runtime.boot();
  for (int i = 0; i < 30; ++i) {  // warm-up: shaders, font atlas, first scene frames
    runtime.step(1.0 / 60.0);
    frontEnd->present();
  }
  for (auto _ : state) {
    runtime.step(1.0 / 60.0);
    frontEnd->present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowFrameDemoScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
#endif
