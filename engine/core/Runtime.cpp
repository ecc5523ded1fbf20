/*
 * Owns one run of the app and drives its frames. The constructor publishes itself as the current
 * runtime, resets per-run statics, then creates the world, resources and preferences before the
 * install callbacks use them. step() passes each frame through the clock, world, scheduler and
 * systems in a fixed order, and restartApp() returns the same object to its starting state. The
 * Scenes functions forward to the current world.
 */
#include "engine/core/Runtime.h"

#include <atomic>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/RunStatic.h"

namespace eng {
namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), scheduler_(clock_), random_(options_.seed) {
  assert(!g_current && "only one Runtime may exist at a time");
  // Set before the rest of construction, so code run by the callbacks below can already call
  // current().
  g_current = this;
  RunStatics::resetAll();
  world_ = std::make_unique<World>(scheduler_);
  resources_ = std::make_unique<ResourceRegistry>();
  openPrefs();
  if (options_.installSystems) options_.installSystems(*this);
  if (options_.install) options_.install(*this);
}

uint64_t Runtime::nextSystemsVersion() {
  // Starts at 1 because findSystem() uses 0 for nothing remembered. Shared by all runtimes, so a
  // pointer remembered from an earlier one is never matched.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Runtime::~Runtime() {
  // Scene objects go first, while the scheduler, systems and preferences still exist for their
  // teardown.
  world_->destroyAll();
  scheduler_.stopAll();
  scheduler_.collect();
  world_.reset();
  while (!systems_.empty()) {  // last added first; one being destroyed is no longer found
    // Renewed before each removal, so findSystem() cannot answer with a remembered pointer to a
    // destroyed system.
    systemsVersion_ = nextSystemsVersion();
    systems_.pop_back();
  }
  prefs_.reset();
  // Cleared after the steps above, whose destructors may still call current().
  g_current = nullptr;
}

Runtime& Runtime::current() {
  assert(g_current && "no Runtime exists: create one before using the engine");
  return *g_current;
}

bool Runtime::exists() { return g_current != nullptr; }

void Runtime::openPrefs() {
  if (options_.openPrefs) prefs_ = options_.openPrefs(options_.dataDir);
}

void Runtime::boot() {
  if (!options_.firstScene.empty()) world_->loadNow(options_.firstScene);
}

void Runtime::step(double dt) {
  clock_.beginFrame(dt);
  for (auto& [type, sys] : systems_) sys->beginFrame();
  // Runs zero or more times a frame, as the clock decides; the flag marks the time spent inside a
  // fixed step.
  while (clock_.nextFixedStep()) {
    clock_.inFixedStep = true;
    world_->runFixedUpdate();
    for (auto& [type, sys] : systems_) sys->fixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
  }
  world_->runStart();
  world_->runUpdate();
  scheduler_.runPhase();
  world_->runLateUpdate();
  for (auto& [type, sys] : systems_) sys->drawScene();
  world_->runGui();
  for (auto& [type, sys] : systems_) sys->drawUi();
  world_->endOfFrame(clock_.time);
  for (auto& [type, sys] : systems_) sys->endFrame();
}

// Systems, world and resources stay the same objects and the install callbacks do not run again;
// systems are reset last added first.
void Runtime::restartApp() {
  world_->destroyAll();
  scheduler_.stopAll();
  scheduler_.collect();
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->second->reset();
  // Lets go of the old store before openPrefs() opens the same data directory again.
  prefs_.reset();
  RunStatics::resetAll();
  openPrefs();
  clock_.reset();
  random_.seed(options_.seed);
  // nextHandlerId_ is not rewound, so an id kept from before the restart cannot remove a new
  // subscriber.
  lowMemoryHandlers_.clear();
  focused_ = true;
  quitRequested_ = false;
  boot();
}

void Runtime::setFocus(bool hasFocus) {
  if (focused_ == hasFocus) return;
  focused_ = hasFocus;
  world_->broadcastFocus(hasFocus);
}

void Runtime::lowMemory() {
  // Because the loop runs over a copy, a handler removed by an earlier one is still called in this
  // round, and one added now waits for the next.
  auto handlers = lowMemoryHandlers_;  // a handler may unsubscribe itself
  for (auto& [id, handler] : handlers) {
    try {
      handler();
    } catch (const std::exception& e) {
      Log::write(std::string("Exception in a low-memory handler: ") + e.what());
    }
  }
}

int Runtime::subscribeLowMemory(std::function<void()> handler) {
  const int id = nextHandlerId_++;
  lowMemoryHandlers_.emplace_back(id, std::move(handler));
  return id;
}

void Runtime::unsubscribeLowMemory(int id) {
  // An unknown or already removed id changes nothing.
  std::erase_if(lowMemoryHandlers_, [id](const auto& e) { return e.first == id; });
}

void Scenes::registerScene(std::string name, World::Builder builder) {
  Runtime::current().world().registerScene(std::move(name), std::move(builder));
}
void Scenes::load(std::string name) { Runtime::current().world().requestLoad(std::move(name)); }
std::string Scenes::activeName() { return Runtime::current().world().activeSceneName(); }
SceneObject* Scenes::find(std::string_view path) { return Runtime::current().world().findByPath(path); }
SceneObject* Scenes::findWithTag(std::string_view tag) { return Runtime::current().world().findWithTag(tag); }

}  // namespace eng
