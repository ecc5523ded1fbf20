#include "engine/render/Animator.h"

namespace eng {
namespace {
template <class M, class V>
V lookup(const M& map, std::string_view name, V fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

void Animator::record(Param kind, std::string_view name, float value) {
  if (history_.size() == kHistory) history_.pop_front();
  history_.push_back({kind, std::string(name), value});
}

void Animator::play(std::string_view stateName) {
  state_ = std::string(stateName);
  record(Param::Play, state_, 0);
}

void Animator::setTrigger(std::string_view name) {
  triggers_.emplace(name);
  record(Param::Trigger, name, 1);
}

void Animator::resetTrigger(std::string_view name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
  record(Param::ResetTrigger, name, 0);
}

bool Animator::isTriggerSet(std::string_view name) const { return triggers_.find(name) != triggers_.end(); }

bool Animator::consumeTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) return false;
  triggers_.erase(it);
  return true;
}

void Animator::setBool(std::string_view name, bool value) {
  bools_.insert_or_assign(std::string(name), value);
  record(Param::Bool, name, value ? 1.0f : 0.0f);
}

bool Animator::getBool(std::string_view name) const { return lookup(bools_, name, false); }

void Animator::setFloat(std::string_view name, float value) {
  floats_.insert_or_assign(std::string(name), value);
  record(Param::Float, name, value);
}

float Animator::getFloat(std::string_view name) const { return lookup(floats_, name, 0.0f); }

void Animator::setInteger(std::string_view name, int value) {
  ints_.insert_or_assign(std::string(name), value);
  record(Param::Integer, name, static_cast<float>(value));
}

int Animator::getInteger(std::string_view name) const { return lookup(ints_, name, 0); }

}  // namespace eng
