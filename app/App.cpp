#include "app/App.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "content/Content.h"
#include "engine/core/Runtime.h"

namespace app {

App::App(Options options) : options_(std::move(options)) {
  if (options_.trace) {
    traceSink_ = eng::Log::addSink([this](std::string_view line) {
      std::printf("[%9.3f] %.*s\n", traceTime_.load(), static_cast<int>(line.size()), line.data());
      std::fflush(stdout);
    });
  }
  ScriptCommands::addBuiltins();
  createRuntime();
}

App::~App() {
  runtime_.reset();
  if (traceSink_) eng::Log::removeSink(traceSink_);
}

void App::createRuntime() {
  eng::RuntimeOptions ro;
  ro.dataDir = options_.dataDir;
  ro.seed = options_.seed;
  ro.firstScene = options_.scene.empty() ? content::kBootScene : options_.scene;
  ro.install = [](eng::Runtime& rt) {
    content::registerContent(rt);
    rt.world().onSceneLoaded = [](const std::string& name) { eng::Log::write("Scene loaded: " + name); };
  };
  runtime_ = std::make_unique<eng::Runtime>(std::move(ro));
  runtime_->boot();
}

bool App::quit() const { return runtime_->quitRequested(); }

void App::runFrames(int frames) {
  for (int i = 0; i < frames && !quit(); ++i) {
    runtime_->step(options_.dt);
    traceTime_.store(runtime_->clock().realtime);
  }
}

void App::restart() {
  eng::Log::write("App restart");
  runtime_->restartApp();
  traceTime_.store(0);
}

std::string App::screenshot(const std::filesystem::path&) {
  return "a screenshot needs the window: run without --headless (under xvfb-run where there is no display)";
}

int App::run() {
  if (!options_.headless) {
    std::cerr << "gearbolt: the window front-end is not part of this build yet; running headless\n";
  }
  if (!options_.script.empty()) {
    Script script;
    std::string error;
    if (!script.load(options_.script, error)) {
      std::cerr << error << "\n";
      return 1;
    }
    const int status = script.run(*this, std::cerr);
    if (status == 0) {
      std::cout << options_.script.filename().string() << ": " << script.size() << " commands passed ("
                << runtime_->clock().frameCount << " frames, "
                << runtime_->clock().unscaledTime << " s)" << (quit() ? "; the app quit" : "") << "\n";
    }
    return status;
  }
  long frames = 0;
  if (options_.frames) frames = *options_.frames;
  else if (options_.seconds) frames = static_cast<long>(std::ceil(*options_.seconds / options_.dt - 1e-9));
  else frames = static_cast<long>(std::ceil(10.0 / options_.dt - 1e-9));
  for (long i = 0; i < frames && !quit(); ++i) runFrames(1);
  std::cout << "gearbolt: ran " << runtime_->clock().frameCount << " frames (" << runtime_->clock().unscaledTime
            << " s), scene " << runtime_->world().activeSceneName() << (quit() ? ", the app quit" : "") << "\n";
  return 0;
}

}  // namespace app
