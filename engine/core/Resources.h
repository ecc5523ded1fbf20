#pragma once
// Named resources: prefabs (builders that make a fresh object tree with the template's own pose)
// and data records (plain values shared read-only). Content registers them at start-up; game code
// loads them by their exact names.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class SceneObject;

// A prefab-typed field: the template a component instantiates. Empty when unset or not found.
class Prefab {
 public:
  using Build = std::function<void(SceneObject& root)>;
  struct Template {
    std::string name;
    Build build;
    Vec3 position;
    Quat rotation;
  };

  Prefab() = default;
  explicit Prefab(std::shared_ptr<const Template> t) : template_(std::move(t)) {}
  explicit operator bool() const { return static_cast<bool>(template_); }
  const std::string& name() const;
  const Template* get() const { return template_.get(); }

 private:
  std::shared_ptr<const Template> template_;
};

class ResourceRegistry {
 public:
  void registerPrefab(std::string name, Prefab::Build build, Vec3 position = {}, Quat rotation = {});
  template <class T>
  void registerRecord(std::string name, T value) {
    records_[std::move(name)] = std::make_shared<const T>(std::move(value));
  }

  Prefab prefab(std::string_view name) const;
  template <class T>
  std::shared_ptr<const T> record(std::string_view name) const {
    auto it = records_.find(name);
    if (it == records_.end()) return nullptr;
    auto* p = std::any_cast<std::shared_ptr<const T>>(&it->second);
    return p ? *p : nullptr;
  }

  // Recorded calls: the engine frees nothing here, but tests can see that they were made.
  void unloadUnusedAssets() { ++unloadCalls_; }
  void collectGarbage() { ++collectCalls_; }
  int unloadCalls() const { return unloadCalls_; }
  int collectCalls() const { return collectCalls_; }

 private:
  std::map<std::string, std::shared_ptr<const Prefab::Template>, std::less<>> prefabs_;
  std::map<std::string, std::any, std::less<>> records_;
  int unloadCalls_ = 0;
  int collectCalls_ = 0;
};

// Facade over the current runtime's registry.
struct Resources {
  static Prefab loadPrefab(std::string_view name);  // empty when unknown
  template <class T>
  static std::shared_ptr<const T> load(std::string_view name);
  static void unloadUnusedAssets();
  static void collectGarbage();
};

// A fresh copy of the template, woken after it is complete: under parent (keeping the
// template's local pose) or as a root of the active scene. nullptr for an empty prefab.
SceneObject* instantiate(const Prefab& prefab, SceneObject* parent = nullptr);
// The same, placed at a world pose.
SceneObject* instantiate(const Prefab& prefab, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

}  // namespace eng

#include "engine/core/Runtime.h"

template <class T>
std::shared_ptr<const T> eng::Resources::load(std::string_view name) {
  return Runtime::current().resources().record<T>(name);
}
