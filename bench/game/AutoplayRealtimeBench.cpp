// How much faster than real time the headless autoplay runs: the app exactly as
// `gearbolt --headless --autoplay-episode N` sets it up (the game's content, Bullet physics, its
// own services emulator, the fixed step of 1/60 s) on a fresh data directory, with the bot
// playing one episode (arg: the episode) from its first level through its fifth. Each iteration
// is one whole run; x_realtime is simulated seconds over wall seconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/App.h"
#include "engine/core/Runtime.h"

namespace {

void BM_AutoplayRealtime(benchmark::State& state) {
  const int episode = static_cast<int>(state.range(0));
  double simulated = 0, wall = 0;
  int won = 0, failed = 0;
  for (auto _ : state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("gearbolt-bench-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(episode));
    std::filesystem::remove_all(dir);
    app::Options options;
    options.headless = true;
    options.dataDir = dir;
    options.autoplay = true;
    options.autoplayEpisode = episode;
    options.seconds = 1200;  // a bound should the bot get stuck
    // The run's own lines (one per level, the total) would interleave with the report.
    std::ostringstream quiet;
    std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
    const auto t0 = std::chrono::steady_clock::now();
    {
      app::App game(options);
      game.run();
      wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      simulated = game.runtime().clock().unscaledTime;
      won = failed = 0;
      for (const std::string& line : game.logLines()) {
        if (!line.starts_with("episode ")) continue;
        if (line.find(": won in ") != std::string::npos)
          ++won;
        else if (line.find(": failed in ") != std::string::npos)
          ++failed;
      }
    }
    std::cout.rdbuf(console);
    std::filesystem::remove_all(dir);
  }
  state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
  state.counters["simulated_s"] = simulated;
  state.counters["wall_s"] = wall;
  state.counters["levels_won"] = won;
  state.counters["levels_failed"] = failed;
}
BENCHMARK(BM_AutoplayRealtime)->DenseRange(1, 3)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
