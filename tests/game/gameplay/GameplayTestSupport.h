#pragma once
// Shared set-up for the gameplay component tests: trigger zones and tagged bodies that meet in
// the headless physics, stepped at the fixture's dt.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace gbtest {

// A 2 x 2 x 2 trigger box at position.
inline eng::SceneObject* triggerZone(const std::string& name, eng::Vec3 position = {}) {
  auto* zone = eng::SceneObject::create(name);
  zone->transform().localPosition = position;
  auto* box = zone->addComponent<eng::BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = true;
  return zone;
}

// A tagged object with a sphere collider of radius 0.5, far from the origin until moved in.
inline eng::SceneObject* taggedBody(const std::string& name, const std::string& tag,
                                    eng::SceneObject* parent = nullptr) {
  auto* o = eng::SceneObject::create(name, parent);
  o->tag = tag;
  o->transform().localPosition = parent ? eng::Vec3{} : eng::Vec3{50, 0, 0};
  o->addComponent<eng::SphereCollider>();
  return o;
}

}  // namespace gbtest
