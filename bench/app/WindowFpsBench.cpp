// Frames per second of the window at 1280x720: the app exactly as `gearbolt` sets it up (the
// game's content, Bullet physics, its own services emulator, the ads SDK) on a fresh data
// directory, brought to a screen by a driver script, then one iteration per whole frame (the
// runtime's step at 1/60 s, then drawing and presenting), with no vsync and no frame cap.
//   BM_WindowFrameDemoScene     the engine's demo scene
//   BM_WindowFrameMainMenu      the main menu's main panel, the turntable behind it
//   BM_WindowFrameBusiestLevel  Mode3/Level05, its story closed, the robot on the route
// The game's bar is 60 fps on the menu and the busiest level (their labels say so), measured
// pinned to 2 cores: taskset -c 2,3 ./dev bench Window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "app/App.h"
#include "engine/core/Runtime.h"
#include "engine/window/WindowFrontEnd.h"

#ifdef GB_HAVE_WINDOW
namespace {

struct Screen {
  const char* label;
  const char* scene;   // the first scene; empty: the game's boot scene
  const char* script;  // brings the run to the screen measured
};

constexpr Screen kDemo{"Demo", "Demo", "frames 30\n"};
// Splash 7 s, loading 6 s, then the main panel (with its banner; the app-open ad is switched off).
constexpr Screen kMainMenu{"MainMenu, bar 60 fps", "",
                           "wait 14.2\nexpect active //mainPnl\nexpect ad none\n"};
// The level built from the stored keys, its story typed out and closed.
constexpr Screen kBusiestLevel{
    "Mode3/Level05, bar 60 fps", "",
    "pref int Mode 3\npref int selectedLevel 4\nload \"GamePlay 3-New\"\nwait 10.5\n"
    "click //EnableMusic\nwait 1\nexpect scene \"GamePlay 3-New\"\n"};

double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void windowFrames(benchmark::State& state, const Screen& screen) {
  state.SetLabel(std::string(screen.label) + ", 1280x720");
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("needs a display (./dev bench runs under xvfb-run when there is none)");
    return;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gearbolt-bench-window-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  app::Options options;
  options.dataDir = dir / "data";
  options.scene = screen.scene;
  options.script = dir / "warmup.gbs";
  options.dt = 1.0 / 20.0;  // the warm-up in few frames; what is measured steps at 1/60 s
  options.width = 1280;
  options.height = 720;
  std::ofstream(options.script) << screen.script;
  // No full-screen ad comes over the screen measured.
  options.remoteConfig = dir / "remote.json";
  std::ofstream(options.remoteConfig) << R"({"AppOpen_Ad_Active": false, "First_Time_AppOpenAdActive": false,
      "PlayButtonAdActive": false, "PauseButtonAdActive": false})";

  std::ostringstream quiet;  // the run's own lines would interleave with the report
  std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
  {
    app::App game(options);
    const int status = game.run();
    std::cout.rdbuf(console);
    eng::WindowFrontEnd* window = game.window();
    if (!window) {
      state.SkipWithError("no window opened");
    } else if (status != 0) {
      state.SkipWithError("the warm-up script failed (run it with gearbolt --script to see why)");
    } else {
      eng::Runtime& runtime = game.runtime();
      const double cpu0 = processCpuSeconds();
      for (auto _ : state) {
        runtime.step(1.0 / 60.0);
        window->present();
      }
      state.counters["fps"] =
          benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
      // What a frame costs the process on all its threads (the software rasterizer's included):
      // steadier than fps on a busy machine.
      state.counters["cpu_ms_per_frame"] =
          (processCpuSeconds() - cpu0) * 1000 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    }
  }
  std::cout.rdbuf(console);
  std::filesystem::remove_all(dir);
}

void BM_WindowFrameDemoScene(benchmark::State& state) { windowFrames(state, kDemo); }
void BM_WindowFrameMainMenu(benchmark::State& state) { windowFrames(state, kMainMenu); }
void BM_WindowFrameBusiestLevel(benchmark::State& state) { windowFrames(state, kBusiestLevel); }
BENCHMARK(BM_WindowFrameDemoScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WindowFrameMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WindowFrameBusiestLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
#endif
