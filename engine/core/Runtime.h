#pragma once
// One run of the app: time, scenes, the sequence scheduler, stored preferences, resources,
// random numbers and the engine's systems. Static facades (Time, Scenes, Prefs, Resources,
// Random, Input, ...) reach the current runtime; exactly one exists at a time, on the main thread.
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/System.h"
#include "engine/core/World.h"

namespace eng {

class PreferenceStore;
class ResourceRegistry;

struct RuntimeOptions {
  // Stored preferences live in dataDir/prefs.db; empty keeps them in memory.
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  // The scene boot() loads, at start and after a simulated restart.
  std::string firstScene;
  // Runs once at construction, after the engine's systems exist: registers scenes, prefabs and
  // records, and may swap systems' backends for real ones.
  std::function<void(class Runtime&)> install;
  // The parts of the runtime beyond its core, given by the engine's composer (eng::withEngine in
  // engine/Engine.h). installSystems runs once at construction, after the preference store is
  // open and before install. openPrefs opens the store for dataDir at construction and again at
  // each restartApp(); the runtime holds what it returns until the run ends. Without openPrefs
  // the runtime has no store and prefs() must not be called.
  std::function<void(class Runtime&)> installSystems;
  std::function<std::shared_ptr<PreferenceStore>(const std::filesystem::path& dataDir)> openPrefs;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static bool exists();

  // Loads the first scene (at once).
  void boot();
  // One frame of unscaled length dt (seconds), in the engine's frame order.
  void step(double dt);
  // Quit and start again with the same data directory: every scene torn down, every per-run
  // static back to its initial value, preferences reopened from disk, time from zero, then boot().
  void restartApp();
  // The application's focus changed (delivered to components at once).
  void setFocus(bool hasFocus);
  bool focused() const { return focused_; }
  // The low-memory notification of the platform.
  void lowMemory();
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  Clock& clock() { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  World& world() { return *world_; }
  RandomSource& random() { return random_; }
  PreferenceStore& prefs() {
    assert(prefs_ && "this runtime has no preference store (RuntimeOptions::openPrefs)");
    return *prefs_;
  }
  ResourceRegistry& resources() { return *resources_; }
  const RuntimeOptions& options() const { return options_; }

  // Systems, by type; addSystem keeps frame order = order of addition.
  template <class S, class... Args>
  S& addSystem(Args&&... args);
  template <class S>
  S& system();
  template <class S>
  S* findSystem();

  // Low-memory subscribers; the id removes one again.
  int subscribeLowMemory(std::function<void()> handler);
  void unsubscribeLowMemory(int id);

 private:
  void openPrefs();
  // A value no other runtime's systems have had, for each state of this one's systems: what a
  // findSystem answer is remembered under.
  static uint64_t nextSystemsVersion();

  RuntimeOptions options_;
  Clock clock_;
  Scheduler scheduler_;
  std::unique_ptr<World> world_;
  RandomSource random_;
  std::shared_ptr<PreferenceStore> prefs_;
  std::unique_ptr<ResourceRegistry> resources_;
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
  uint64_t systemsVersion_ = nextSystemsVersion();
  std::vector<std::pair<int, std::function<void()>>> lowMemoryHandlers_;
  int nextHandlerId_ = 1;
  bool focused_ = true;
  bool quitRequested_ = false;
};

template <class S, class... Args>
S& Runtime::addSystem(Args&&... args) {
  auto owned = std::make_unique<S>(std::forward<Args>(args)...);
  S& ref = *owned;
  systems_.emplace_back(std::type_index(typeid(S)), std::move(owned));
  systemsVersion_ = nextSystemsVersion();
  return ref;
}

template <class S>
S* Runtime::findSystem() {
  // The last one found, per thread, while the systems are as they were then.
  static thread_local uint64_t foundAt = 0;
  static thread_local S* found = nullptr;
  if (foundAt == systemsVersion_) return found;
  for (auto& [type, sys] : systems_)
    if (type == std::type_index(typeid(S))) {
      found = static_cast<S*>(sys.get());
      foundAt = systemsVersion_;
      return found;
    }
  return nullptr;
}

template <class S>
S& Runtime::system() {
  S* s = findSystem<S>();
  assert(s && "system not installed in this runtime");
  return *s;
}

// Facade over the current runtime's scenes.
struct Scenes {
  static void registerScene(std::string name, World::Builder builder);
  static void load(std::string name);  // at the end of this frame
  static std::string activeName();
  static SceneObject* find(std::string_view path);
  static SceneObject* findWithTag(std::string_view tag);
  template <class T>
  static T* findObjectOfType() {
    return Runtime::current().world().findObjectOfType<T>();
  }
  template <class T>
  static std::vector<T*> findObjectsOfType() {
    return Runtime::current().world().findObjectsOfType<T>();
  }
};

}  // namespace eng
