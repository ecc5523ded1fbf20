/*
 * Keeps the current state's name, the parameters game code sets and a bounded log of those calls,
 * and poses the object from the clip named like the state. play() and addClip() only mark the
 * cached clip pointer as out of date; update() looks it up again, advances the state's time and
 * runs the pose callback. No parameter influences which state is current.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

namespace eng {
namespace {
template <class M, class V>
V lookup(const M& map, std::string_view name, V fallback) {
  // The maps compare with std::less<>, so a string_view is looked up without building a string.
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

void Animator::record(Param kind, std::string_view name, float value) {
  // The 257th call pushes out the first.
  if (history_.size() == kHistory) history_.pop_front();
  history_.push_back({kind, std::string(name), value});
}

void Animator::play(std::string_view stateName) {
  // Playing the current state again keeps its time, though the call is still recorded.
  if (state_ != stateName) {
    stateTime_ = 0;
    currentKnown_ = false;
  }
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

// Unlike resetTrigger(), this leaves no entry in the history.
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
  // The history holds floats, so large integers are rounded there (16777217 becomes 16777216);
  // getInteger() still returns the exact value.
  record(Param::Integer, name, static_cast<float>(value));
}

int Animator::getInteger(std::string_view name) const { return lookup(ints_, name, 0); }

void Animator::addClip(AnimationClip clip) {
  if (state_.empty()) {
    state_ = clip.name;
    stateTime_ = 0;
  }
  // current_ points into a clip that clips_ owns and may be about to drop, so it must be looked up
  // again before its next use. The state's time is kept: a replacement for the current clip goes
  // on from the same moment.
  currentKnown_ = false;
  auto made = std::make_shared<const AnimationClip>(std::move(clip));
  auto it = clips_.find(made->name);
  if (it == clips_.end()) {
    std::string name = made->name;
    clips_.emplace(std::move(name), std::move(made));
    return;
  }
  // The clip being sampled stays alive until its pose callback returns.
  if (it->second.get() == sampling_) retired_ = std::move(it->second);
  it->second = std::move(made);
}

bool Animator::hasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

void Animator::update() {
  if (!currentKnown_) {
    const auto it = clips_.find(state_);
    current_ = it == clips_.end() ? nullptr : it->second.get();
    currentKnown_ = true;
  }
  // Without a clip the state's time stands still.
  if (!current_) return;
  const AnimationClip& clip = *current_;
  stateTime_ += Time::deltaTime() * speed;
  const float len = std::max(clip.length, 0.0f);
  float t = 0;
  if (len > 0) {
    switch (clip.wrapMode) {
      case WrapMode::Once:
      case WrapMode::ClampForever:
        // Only the sampled time is held within the clip; stateTime_ itself runs on past the
        // length.
        t = math::clamp(stateTime_, 0, len);
        break;
      case WrapMode::Loop:
        t = math::repeat(stateTime_, len);
        break;
      case WrapMode::PingPong:
        t = math::pingPong(stateTime_, len);
        break;
    }
  }
  if (!clip.sample) return;
  // Lets addClip() recognise the running clip if the callback replaces it, and keep it in retired_
  // until the call is over.
  sampling_ = &clip;
  Runtime::current().world().guarded(this, "an animator clip", [&] { clip.sample(gameObject(), t); });
  sampling_ = nullptr;
  retired_.reset();
}

}  // namespace eng
