#pragma once
// One run of gearbolt: the runtime with the game's content, driven by the fixed-step headless
// loop or the window's loop, optionally by a driver script.
#include <atomic>
#include <memory>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/driver/ScriptRunner.h"
#include "engine/core/Log.h"

namespace eng {
class WebRequest;
class LogFile;
class WindowFrontEnd;
}  // namespace eng

namespace services {
class ServicesEmulator;
}

namespace app {

class App final : public ScriptHost {
 public:
  explicit App(Options options);
  ~App() override;

  // Runs to the end (frames, seconds, script, quit or the window closed); returns the exit status.
  int run();

  eng::Runtime& runtime() override { return *runtime_; }
  // Whole frames at the fixed step (driver scripts), each presented in window mode. Stops early
  // when the app quits or the bot (--autoplay) has finished, so a script can wait for the bot
  // with one generous `wait` and check its outcome right after.
  void runFrames(int frames) override;
  double fixedDt() const override { return options_.dt; }
  void restart() override;
  std::string screenshot(const std::filesystem::path& file) override;
  std::vector<std::string> logLines() const override { return log_.lines(); }
  eng::WindowFrontEnd* window() override { return window_.get(); }
  services::ServicesEmulator* emulator() override { return emulator_.get(); }

  bool quit() const;
  // A stop signal (SIGINT, SIGTERM) came during run(): the run ends at the end of this frame,
  // prints its summary and returns stopStatus() (128 + the signal's number).
  bool stopRequested() const override;
  int stopStatus() const;
  // With --autoplay: the bot has played the last level it was given.
  bool botFinished() const;

 private:
  void attachConsole();
  void openLogFile();
  void startServices();
  void installServices(eng::Runtime& runtime);
  void createRuntime();
  bool openWindow();
  // One frame of unscaled length dt.
  void frame(double dt);
  int runScript();
  int runFree();
  // The bot's total, once: when it finishes, else at the end of the run.
  void printBotTotal();
  // With --services: warns on stderr once the first probe finds nothing listening there.
  void checkServicesProbe();

  Options options_;
  eng::LogCapture log_;
  int consoleSink_ = 0;
  std::unique_ptr<eng::LogFile> logFile_;  // <data dir>/gearbolt.log
  std::atomic<double> traceTime_{0};
  // The emulator stands for servers outside the app: it outlives the runtime and its restarts.
  std::unique_ptr<services::ServicesEmulator> emulator_;
  std::string servicesUrl_;
  std::shared_ptr<eng::WebRequest> servicesProbe_;
  std::unique_ptr<eng::Runtime> runtime_;
  std::unique_ptr<eng::WindowFrontEnd> window_;
  bool screenshotTaken_ = false;
  std::unique_ptr<Autoplay> autoplay_;  // with --autoplay
  bool botTotalPrinted_ = false;
};

}  // namespace app
