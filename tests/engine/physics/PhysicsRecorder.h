#pragma once
// Test support for physics: a component that writes every physics callback it gets as
// "<what> <other object>" ("enter Ball", "stay Ball", "exit Ball", "hit Floor").
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace gbtest {

class PhysicsRecorder final : public eng::Component {
 public:
  std::vector<std::string> calls;
  eng::Collision lastHit;
  void onTriggerEnter(eng::Collider& other) override {
    calls.push_back("enter " + other.gameObject().name());
  }
  void onTriggerStay(eng::Collider& other) override { calls.push_back("stay " + other.gameObject().name()); }
  void onTriggerExit(eng::Collider& other) override { calls.push_back("exit " + other.gameObject().name()); }
  void onCollisionEnter(const eng::Collision& c) override {
    calls.push_back("hit " + c.gameObject().name());
    lastHit = c;
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

}  // namespace gbtest
