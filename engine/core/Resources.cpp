/*
 * Stores prefab templates by name and builds object trees from them. registerPrefab() fills the
 * map, prefab() hands out a shared handle, and both instantiate() overloads go through build(),
 * which creates the root, runs the template's builder, then applies parent and pose. Unknown names
 * and empty prefabs are logged and yield an empty result.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace eng {

const std::string& Prefab::name() const {
  static const std::string none;
  return template_ ? template_->name : none;
}

void ResourceRegistry::registerPrefab(std::string name, Prefab::Build build, Vec3 position, Quat rotation) {
  auto t = std::make_shared<Prefab::Template>();
  // The object is named after the last part of the resource path ("Mode1/Level01" → "Level01").
  const size_t slash = name.rfind('/');
  t->name = slash == std::string::npos ? name : name.substr(slash + 1);
  t->build = std::move(build);
  t->position = position;
  t->rotation = rotation;
  // name is moved only here, after the lines above have read it. Registering a name again replaces
  // the entry, while Prefab handles already given out keep the old template alive.
  prefabs_[std::move(name)] = std::move(t);
}

Prefab ResourceRegistry::prefab(std::string_view name) const {
  auto it = prefabs_.find(name);
  return it == prefabs_.end() ? Prefab() : Prefab(it->second);
}

Prefab Resources::loadPrefab(std::string_view name) {
  Prefab p = Runtime::current().resources().prefab(name);
  if (!p) Log::write("Resources: no prefab named '" + std::string(name) + "'");
  return p;
}
void Resources::unloadUnusedAssets() { Runtime::current().resources().unloadUnusedAssets(); }
void Resources::collectGarbage() { Runtime::current().resources().collectGarbage(); }

namespace {

SceneObject* build(const Prefab& prefab, SceneObject* parent, const Vec3* position, const Quat* rotation) {
  if (!prefab) {
    Log::write("instantiate: the prefab is empty");
    return nullptr;
  }
  const Prefab::Template& t = *prefab.get();
  World& world = Runtime::current().world();
  // Stays open until return, so the builder, the parenting and the final pose all happen inside
  // it.
  World::BuildScope scope(world);
  SceneObject* root = SceneObject::create(t.name);
  root->transform().localPosition = t.position;
  root->transform().localRotation = t.rotation;
  // A builder that throws is logged and not passed on: the caller still gets the root, with
  // whatever was built before the exception.
  try {
    if (t.build) t.build(*root);
  } catch (const std::exception& e) {
    Log::write("Exception while building prefab '" + t.name + "': " + e.what());
  }
  // Parent first: the world pose set below must be worked out under the final parent.
  if (parent) root->setParent(parent, false);
  if (position) root->transform().setPosition(*position);
  if (rotation) root->transform().setRotation(*rotation);
  return root;
}

}  // namespace

SceneObject* instantiate(const Prefab& prefab, SceneObject* parent) {
  return build(prefab, parent, nullptr, nullptr);
}

SceneObject* instantiate(const Prefab& prefab, Vec3 position, Quat rotation, SceneObject* parent) {
  return build(prefab, parent, &position, &rotation);
}

}  // namespace eng
