// Frames per second of the window at 1280x720: the app exactly as `gearbolt` sets it up (the
// game's content, Bullet physics, its own services emulator, the ads SDK) on a fresh data
// directory, brought to a screen by a driver script, then one iteration per whole frame (the
// runtime's step at 1/60 s, then drawing and presenting), with no vsync and no frame cap.
//   BM_WindowFrameDemoScene     the engine's demo scene
//   BM_WindowFrameMainMenu      the main menu's main panel, the turntable behind it
//   BM_WindowFrameBusiestLevel  Mode3/Level05, its story closed, the robot on the route
//   BM_WindowTexturesBusiestLevel  the same level, its frames alternating in blocks between the
//                               textures the city wears and none (every material's texture taken
//                               off): the textures' cost as a ratio of one run, steady under load
// The game's bar is 60 fps on the menu and the busiest level (their labels say so), measured
// pinned to 2 cores: taskset -c 2,3 ./dev bench Window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "app/App.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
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

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Takes every material's texture off (and keeps them) or puts them back.
class TextureSwitch {
 public:
  void set(eng::Runtime& runtime, bool on) {
    if (on) {
      for (auto& [renderer, texture] : taken_)
        if (renderer) renderer->material.texture = texture;
      taken_.clear();
      return;
    }
    for (eng::Renderer* r : runtime.system<eng::RenderSystem>().renderers())
      if (auto* mesh = dynamic_cast<eng::MeshRenderer*>(r); mesh && !mesh->material.texture.empty())
        taken_.emplace_back(mesh, std::exchange(mesh->material.texture, {}));
  }

 private:
  std::vector<std::pair<eng::Ref<eng::MeshRenderer>, std::string>> taken_;
};

// The measured frames: each one whole, or (compareTextures) in blocks of kBlock frames with the
// textures on and off in turn. A frame's pixels are finished when the next frame begins, so the
// first frame of each block (still finishing the block before) is left out of either figure.
void measure(benchmark::State& state, eng::Runtime& runtime, eng::WindowFrontEnd& window,
             bool compareTextures) {
  const double cpu0 = processCpuSeconds();
  const double main0 = threadCpuSeconds();
  constexpr int64_t kBlock = 6;
  TextureSwitch textures;
  double seconds[2] = {0, 0};
  int64_t frames[2] = {0, 0};
  int64_t i = 0;
  for (auto _ : state) {
    const bool on = (i / kBlock) % 2 == 0;
    const bool first = i % kBlock == 0;
    if (compareTextures && first) textures.set(runtime, on);
    const auto t0 = std::chrono::steady_clock::now();
    runtime.step(1.0 / 60.0);
    window.present();
    if (compareTextures && !first) {
      seconds[on] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++frames[on];
    }
    ++i;
  }
  textures.set(runtime, true);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // What a frame costs the process on all its threads (the software rasterizer's included):
  // steadier than fps on a busy machine.
  state.counters["cpu_ms_per_frame"] =
      (processCpuSeconds() - cpu0) * 1000 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  // The game's own thread alone (stepping, the UI, handing the draws to GL).
  state.counters["main_ms_per_frame"] =
      (threadCpuSeconds() - main0) * 1000 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  if (compareTextures && frames[0] && frames[1]) {
    const double textured = seconds[1] * 1000 / static_cast<double>(frames[1]);
    const double plain = seconds[0] * 1000 / static_cast<double>(frames[0]);
    state.counters["textured_ms"] = textured;
    state.counters["plain_ms"] = plain;
    state.counters["textured_over_plain"] = textured / plain;
  }
}

void windowFrames(benchmark::State& state, const Screen& screen, bool compareTextures = false) {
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
      measure(state, game.runtime(), *window, compareTextures);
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
void BM_WindowTexturesBusiestLevel(benchmark::State& state) { windowFrames(state, kBusiestLevel, true); }
BENCHMARK(BM_WindowFrameBusiestLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WindowTexturesBusiestLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

}  // namespace
#endif
