#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <unistd.h>

#include "content/Content.h"
#include "engine/Engine.h"
#include "engine/core/RichText.h"
#include "engine/core/Runtime.h"
#include "engine/core/UserWarning.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/backend/BulletPhysicsBackend.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Device.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/Web.h"
#include "engine/platform/WebSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/window/WindowFrontEnd.h"
#include "services/Endpoints.h"
#include "services/ads/Ads.h"
#include "services/analytics/AnalyticsSystem.h"
#include "services/emulator/ServicesEmulator.h"
#include "services/remote_config/RemoteConfigSystem.h"

namespace app {
namespace {

constexpr double kBotSecondsLimit = 4 * 3600;  // a headless bot run without --seconds stops by then

bool displayAvailable() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(var); v && *v) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::string(driver) == "offscreen";
}

// The stop signal received while a run goes (0: none).
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal) { g_stopSignal = signal; }

// While it lives, SIGINT and SIGTERM ask the run to stop at the end of its frame instead of
// ending the process on the spot. Each handler serves once: a second Ctrl-C ends the process as
// it would have without one. Installed before the window opens, so the window's own library keeps
// these handlers instead of its own.
class StopSignals {
 public:
  StopSignals() {
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previous_[0]);
    sigaction(SIGTERM, &action, &previous_[1]);
  }
  ~StopSignals() {
    sigaction(SIGINT, &previous_[0], nullptr);
    sigaction(SIGTERM, &previous_[1], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction previous_[2]{};
};

const char* signalName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

}  // namespace

App::App(Options options) : options_(std::move(options)) {
  attachConsole();
  openLogFile();
  ScriptCommands::addBuiltins();
  ScriptCommands::addWindowCommands();
  ScriptCommands::addServiceCommands();
  ScriptCommands::addAdCommands();
  startServices();
  createRuntime();
  if (options_.autoplay) autoplay_ = std::make_unique<Autoplay>(std::cout, options_.autoplayEpisode);
}

App::~App() {
  window_.reset();  // puts the null backends back before the runtime goes
  runtime_.reset();
  emulator_.reset();
  if (consoleSink_) eng::Log::removeSink(consoleSink_);
  logFile_.reset();
}

void App::attachConsole() {
  // Rich-text tags become colours on a terminal and are stripped elsewhere (or with NO_COLOR).
  const char* noColor = std::getenv("NO_COLOR");
  const bool colour = !(noColor && *noColor);
  if (options_.trace) {
    const bool ansi = colour && isatty(fileno(stdout));
    consoleSink_ = eng::Log::addSink([this, ansi](std::string_view line) {
      const std::string text = ansi ? eng::richTextToAnsi(line) : eng::stripRichText(line);
      std::printf("[%9.3f] %s\n", traceTime_.load(), text.c_str());
      std::fflush(stdout);
    });
    eng::Log::write("Data files from " + eng::contentRoot().string());
    return;
  }
  // Without --trace a terminal shows what a player must know — warnings, errors and the game's
  // caught exceptions — and none of the services' running commentary.
  const bool ansi = colour && isatty(fileno(stderr));
  consoleSink_ = eng::Log::addLevelSink([ansi](eng::LogLevel level, std::string_view line) {
    if (level == eng::LogLevel::Info && line.rfind("Exception", 0) != 0) return;
    const std::string text = ansi ? eng::richTextToAnsi(line) : eng::stripRichText(line);
    const char* label = level == eng::LogLevel::Error     ? "error: "
                        : level == eng::LogLevel::Warning ? "warning: "
                                                          : "";
    std::fprintf(stderr, "gearbolt: %s%s\n", label, text.c_str());
  });
}

void App::openLogFile() {
  if (options_.dataDir.empty()) return;
  if (const std::string problem = eng::dataDirProblem(options_.dataDir); !problem.empty()) {
    eng::warnUser(eng::kDataDirWarning, "the data directory " + options_.dataDir.string() +
                                            " cannot be written (" + problem +
                                            "); nothing of this run is kept");
    return;
  }
  std::string error;
  logFile_ = eng::LogFile::open(options_.dataDir, error);
  if (!logFile_) eng::Log::warn("No log file in " + options_.dataDir.string() + " (" + error + ")");
}

void App::startServices() {
  if (!options_.servicesUrl.empty()) {
    servicesUrl_ = options_.servicesUrl;
    return;
  }
  services::EmulatorOptions eo;
  eo.remoteConfigFile = options_.remoteConfig.empty() ? content::contentPath("config/remote_config.json")
                                                      : options_.remoteConfig;
  std::string error;
  emulator_ = services::ServicesEmulator::start(eo, error);
  if (!emulator_) {
    eng::warnUser(eng::kServicesWarning,
                  "the services emulator could not start (" + error + "); the game runs offline");
    return;
  }
  services::EmulatorMode mode = services::EmulatorMode::Online;
  services::emulatorModeFromName(options_.servicesMode, mode);
  emulator_->setMode(mode);
  servicesUrl_ = emulator_->baseUrl();
  std::cout << "gearbolt: services dashboard at " << servicesUrl_ << "/" << std::endl;
}

void App::installServices(eng::Runtime& rt) {
  services::setServicesBaseUrl(servicesUrl_);
  if (!options_.deviceFile.empty()) eng::loadDeviceFile(rt, options_.deviceFile);
  if (options_.network == "none")
    eng::Web::setReachability(eng::NetworkReachability::NotReachable);
  else if (options_.network == "carrier")
    eng::Web::setReachability(eng::NetworkReachability::ReachableViaCarrierDataNetwork);
  else if (options_.network == "lan" || (options_.network.empty() && emulator_))
    // The emulator this run started is the device's internet: the network is up unless told otherwise.
    eng::Web::setReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
  services::remote_config::install(rt, servicesUrl_);
  services::analytics::install(rt, servicesUrl_);
  services::ads::AdsOptions ads;
  ads.configFile = options_.adsConfig.empty() ? content::contentPath("config/ads.json") : options_.adsConfig;
  ads.callbacksOnMainThread = options_.adsCallbacksOnMainThread;
  ads.seed = options_.seed;
  services::ads::install(rt, ads);
}

void App::createRuntime() {
  eng::RuntimeOptions ro;
  ro.dataDir = options_.dataDir;
  ro.seed = options_.seed;
  ro.firstScene = options_.scene.empty() ? content::kBootScene : options_.scene;
  ro.install = [this](eng::Runtime& rt) {
    // The game simulates its physics in window and headless runs alike.
    rt.system<eng::PhysicsSystem>().setBackend(std::make_unique<eng::BulletPhysicsBackend>());
    installServices(rt);
    content::registerContent(
        rt, options_.alternateMenu ? content::MenuVariant::Alternate : content::MenuVariant::Main);
    rt.world().onSceneLoaded = [](const std::string& name) { eng::Log::write("Scene loaded: " + name); };
  };
  runtime_ = eng::makeRuntime(std::move(ro));
  // The store says why when it keeps this run's preferences in memory only.
  if (const std::string& why = runtime_->prefs().warning(); !why.empty())
    eng::warnUser(eng::kDataDirWarning, why);
}

bool App::openWindow() {
#ifdef GB_HAVE_WINDOW
  eng::WindowOptions wo;
  wo.width = options_.width;
  wo.height = options_.height;
  if (options_.safeArea)
    wo.safeArea = eng::Rect{options_.safeArea->x, options_.safeArea->y, options_.safeArea->width,
                            options_.safeArea->height};
  // A scripted run is paced by its fixed step, not by the display (unless given a frame cap).
  wo.vsync = options_.script.empty();
  wo.fps = options_.fps;
  std::string error;
  window_ = eng::WindowFrontEnd::open(*runtime_, wo, error);
  if (!window_) {
    std::cerr << "gearbolt: no window (" << error << "); running headless\n";
    return false;
  }
  return true;
#else
  std::cerr << "gearbolt: this build has no window front-end; running headless\n";
  return false;
#endif
}

bool App::quit() const { return runtime_->quitRequested(); }

bool App::botFinished() const { return autoplay_ && autoplay_->finished(); }

bool App::stopRequested() const { return g_stopSignal != 0; }

int App::stopStatus() const { return 128 + g_stopSignal; }

void App::printBotTotal() {
  if (!autoplay_ || botTotalPrinted_) return;
  botTotalPrinted_ = true;
  autoplay_->printTotal(*runtime_);
}

void App::frame(double dt) {
  // Nothing waits here: every delay of the services (the ads SDK's latencies, web answers and
  // time-outs, the emulator's slow answers) falls due on the runtime's clock, and a frame waits
  // only inside the systems' beginFrame, for work that is due and not done yet.
  if (autoplay_) autoplay_->step(*runtime_);
  runtime_->step(dt);
  checkServicesProbe();
  if (botFinished()) printBotTotal();  // as the bot finishes, so a script can expect it
  traceTime_.store(runtime_->clock().realtime);
#ifdef GB_HAVE_WINDOW
  if (window_) {
    window_->present();
    if (options_.screenshotAfter && !screenshotTaken_ &&
        runtime_->clock().unscaledTime + 1e-9 >= *options_.screenshotAfter) {
      screenshotTaken_ = true;
      const std::string error = screenshot(options_.screenshotFile);
      if (error.empty())
        std::cout << "gearbolt: wrote " << options_.screenshotFile.string() << "\n";
      else
        std::cerr << "gearbolt: " << error << "\n";
    }
  }
#endif
}

void App::runFrames(int frames) {
  for (int i = 0; i < frames && !quit() && !botFinished() && !stopRequested(); ++i) frame(options_.dt);
}

void App::restart() {
  eng::Log::write("App restart");
  runtime_->restartApp();
  traceTime_.store(0);
}

std::string App::screenshot(const std::filesystem::path& file) {
#ifdef GB_HAVE_WINDOW
  if (window_) {
    std::string error;
    if (window_->screenshot(file, error)) return {};
    return "the screenshot failed: " + error;
  }
#endif
  return "a screenshot needs the window: run without --headless (under xvfb-run where there is no display)";
}

int App::runScript() {
  Script script;
  std::string error;
  if (!script.load(options_.script, error)) {
    std::cerr << error << "\n";
    return 2;  // a file the command line named that cannot be used
  }
  size_t linesRun = 0;
  const int status = script.run(*this, std::cerr, &linesRun);
  printBotTotal();
  if (status == Script::kStopped) {
    std::cout << options_.script.filename().string() << ": stopped by " << signalName(g_stopSignal)
              << " after " << linesRun << " of " << script.size() << " commands ("
              << runtime_->clock().frameCount << " frames, " << runtime_->clock().unscaledTime << " s)\n";
    return stopStatus();
  }
  if (status == 0) {
    std::cout << options_.script.filename().string() << ": " << script.size() << " commands passed ("
              << runtime_->clock().frameCount << " frames, " << runtime_->clock().unscaledTime << " s)"
              << (quit() ? "; the app quit" : "") << (botFinished() ? "; the bot finished" : "") << "\n";
  }
  return status;
}

int App::runFree() {
  const bool paced = window_ != nullptr;
  long frames = -1;  // until quit
  if (options_.frames)
    frames = *options_.frames;
  else if (options_.seconds)
    frames = static_cast<long>(std::ceil(*options_.seconds / options_.dt - 1e-9));
  else if (!paced) {
    // Headless: a short look by default; with the bot, until it has played its levels (bounded, in
    // case a level can never be won).
    const double seconds = autoplay_ ? kBotSecondsLimit : 10.0;
    frames = static_cast<long>(std::ceil(seconds / options_.dt - 1e-9));
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (long i = 0; (frames < 0 || i < frames) && !quit() && !botFinished() && !stopRequested(); ++i) {
    if (paced && !options_.frames) {
      // The window runs in real time; a long stall (a dragged window) counts as a short frame.
      const auto now = Clock::now();
      const double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      frame(std::clamp(dt, 1e-4, 0.1));
      if (options_.seconds && runtime_->clock().unscaledTime >= *options_.seconds) break;
      --i;
    } else {
      frame(options_.dt);
    }
  }
  printBotTotal();
  std::cout << "gearbolt: ran " << runtime_->clock().frameCount << " frames ("
            << runtime_->clock().unscaledTime << " s), scene " << runtime_->world().activeSceneName()
            << (quit() ? ", the app quit" : "");
  if (stopRequested()) {
    std::cout << ", stopped by " << signalName(g_stopSignal) << "\n";
    return stopStatus();
  }
  std::cout << "\n";
  return 0;
}

void App::checkServicesProbe() {
  if (!servicesProbe_ || !servicesProbe_->isDone()) return;
  const eng::WebResponse response = servicesProbe_->response();
  servicesProbe_.reset();
  // Any answer means someone listens there; so does a slow one (a time-out) or a probe cut short.
  if (response.result != eng::WebResponse::Result::ConnectionError || response.error == "Request timeout" ||
      response.error == "Request aborted")
    return;
  eng::warnUser(eng::kServicesWarning, "--services " + servicesUrl_ + " cannot be reached (" +
                                           response.error + "); the game runs without its services");
}

int App::run() {
  if (!options_.scene.empty() && !runtime_->world().hasScene(options_.scene)) {
    std::string known;
    for (const auto& name : runtime_->world().sceneNames()) known += (known.empty() ? "" : ", ") + name;
    std::cerr << "gearbolt: --scene: no scene named \"" << options_.scene << "\"; the scenes are " << known
              << "\n";
    return 2;
  }
  const StopSignals signals;  // from here on a stop signal ends the run at the end of its frame
  if (!options_.headless) {
    if (!displayAvailable())
      std::cerr << "gearbolt: no display found; running headless (try xvfb-run)\n";
    else
      openWindow();
  }
  // The window without a script or a frame count runs in real time: web requests too.
  if (window_ && options_.script.empty() && !options_.frames)
    runtime_->system<eng::WebSystem>().setSimulatedTiming(false);
  runtime_->boot();
  if (!options_.servicesUrl.empty()) servicesProbe_ = eng::Web::get(servicesUrl_ + "/probe", 10.0f);
  return options_.script.empty() ? runFree() : runScript();
}

}  // namespace app
