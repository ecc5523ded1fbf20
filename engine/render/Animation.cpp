/*
 * Runs a set of named clip states on one object. Control calls such as play() and crossFade() only
 * set times, weights and fade rates; advance() then does the frame's work in two passes. The first
 * steps each enabled state's time and fade and fires the events it passed. The second samples the
 * states still live from lightest to heaviest, so the heaviest writes its pose last. Callbacks may
 * change states during a pass, so due events are copied out before they run.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void Animation::addClip(AnimationClip c) {
  // fireEvents() walks the events in ascending time; a stable sort keeps events of equal time in
  // the order they were given.
  std::stable_sort(
      c.events.begin(), c.events.end(),
      [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.time < b.time; });
  for (auto& s : states_)
    if (s->clip_->name == c.name) {
      // Replaced in place, so pointers from state() stay valid.
      s->wrapMode = c.wrapMode;
      // A second replacement within the same callback no longer matches sampling_, so retired_
      // goes on holding the clip that is running.
      if (s->clip_.get() == sampling_) retired_ = std::move(s->clip_);
      s->clip_ = std::make_shared<const AnimationClip>(std::move(c));
      stopState(*s);
      s->speed = 1;
      return;
    }
  states_.push_back(std::unique_ptr<AnimationState>(new AnimationState(std::move(c))));
}

AnimationState* Animation::state(std::string_view name) {
  for (auto& s : states_)
    if (s->clip_->name == name) return s.get();
  return nullptr;
}

AnimationState* Animation::find(std::string_view name, const char* what) {
  // The fallback applies to every caller, so stop("") and rewind("") act on the default clip,
  // while state("") does not.
  if (name.empty()) name = clip;
  if (AnimationState* s = state(name)) return s;
  Log::write(std::string("Animation on '") + gameObject().path() + "' cannot " + what + " '" +
             std::string(name) + "': no clip of that name");
  return nullptr;
}

void Animation::stopState(AnimationState& s) {
  s.enabled_ = false;
  s.fromStart_ = false;
  s.time = 0;
  s.weight = 0;
  s.fadeRate_ = 0;
  s.fadeTarget_ = 1;
}

void Animation::startState(AnimationState& s) {
  s.enabled_ = true;
  s.fromStart_ = true;
  s.time = 0;
}

bool Animation::play(std::string_view name) {
  AnimationState* target = find(name, "play");
  if (!target) return false;
  for (auto& s : states_)
    if (s.get() != target) stopState(*s);
  if (!target->enabled_) startState(*target);
  target->weight = 1;
  target->fadeRate_ = 0;
  target->fadeTarget_ = 1;
  return true;
}

void Animation::crossFade(std::string_view name, float fadeLength) {
  // Written as a negation so that NaN, like zero and negative lengths, switches at once.
  if (!(fadeLength > 0)) {
    play(name);
    return;
  }
  AnimationState* target = find(name, "cross-fade to");
  if (!target) return;
  if (!target->enabled_) {
    startState(*target);
    target->weight = 0;
  }
  // The rate is for a full 0 to 1 change: with a fadeLength of 0.4 it is 2.5 per second, so a
  // state already at weight 0.5 arrives after 0.2 seconds.
  const float rate = 1.0f / fadeLength;
  for (auto& s : states_) {
    if (s.get() == target) {
      s->fadeTarget_ = 1;
      s->fadeRate_ = rate;
    } else if (s->enabled_) {
      s->fadeTarget_ = 0;
      s->fadeRate_ = rate;
    }
  }
}

void Animation::stop() {
  for (auto& s : states_) stopState(*s);
}

void Animation::stop(std::string_view name) {
  if (AnimationState* s = find(name, "stop")) stopState(*s);
}

void Animation::rewind(std::string_view name) {
  if (AnimationState* s = find(name, "rewind")) {
    s->time = 0;
    // Events at time 0 are due again only if the state is playing; startState() arms them for a
    // stopped one.
    s->fromStart_ = s->enabled_;
  }
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool Animation::isPlaying(std::string_view name) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const auto& s) { return s->enabled_ && s->clip_->name == name; });
}

// Fires what lies in the window (from, to]. Open at one end and closed at the other, it gives an
// event on a frame boundary to one frame, not two.
void Animation::fireEvents(AnimationState& s, float from, float to) {
  const auto& events = s.clip_->events;
  if (events.empty() || !(to > from)) return;
  const float len = s.clip_->length;
  std::vector<SceneEvent> due;
  auto consider = [&](float t, const AnimationClip::Event& e) {
    if (t > from && t <= to) due.push_back(e.event);
  };
  if (len <= 0 || s.wrapMode == WrapMode::Once || s.wrapMode == WrapMode::ClampForever) {
    for (const auto& e : events)
      if (e.time <= std::max(len, 0.0f)) consider(e.time, e);
  } else {
    const bool ping = s.wrapMode == WrapMode::PingPong;
    const float period = ping ? 2 * len : len;
    // Clamping turns the -infinity of a fresh start into period 0. For a loop of length 2 going
    // from 1.9 to 4.1, periods 0 to 2 are tried: an event at 0.5 is considered at 0.5, 2.5 and
    // 4.5, and only 2.5 fires.
    const long first = static_cast<long>(std::floor(std::max(from, 0.0f) / period));
    // Bounds the work when a step spans a great many periods of a very short clip.
    const long last = std::min(static_cast<long>(std::floor(to / period)), first + 1000);
    for (long k = first; k <= last; ++k) {
      const float base = static_cast<float>(k) * period;
      for (const auto& e : events) consider(base + e.time, e);
      if (!ping) continue;
      // The way back mirrors each time, so walking in reverse keeps them ascending: with length 2,
      // an event at 0.5 recurs at 3.5. Events at 0 and at the full length sit on the turning
      // points and are met once per period.
      for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->time > 0 && it->time < len) consider(base + period - it->time, *it);
    }
  }
  World& world = Runtime::current().world();
  for (const SceneEvent& ev : due) world.guarded(this, "an animation event", [&ev] { ev.invoke(); });
}

void Animation::sample(AnimationState& s) {
  const float len = std::max(s.clip_->length, 0.0f);
  float t = 0;
  if (len > 0) {
    switch (s.wrapMode) {
      case WrapMode::Once:
      case WrapMode::ClampForever:
        t = math::clamp(s.time, 0, len);
        break;
      case WrapMode::Loop:
        t = math::repeat(s.time, len);
        break;
      case WrapMode::PingPong:
        t = math::pingPong(s.time, len);
        break;
    }
  }
  if (!s.clip_->sample) return;
  // A pose callback may replace the clip it belongs to: the clip stays alive until it returns.
  const AnimationClip& clip = *s.clip_;
  sampling_ = &clip;
  Runtime::current().world().guarded(this, "an animation clip", [&] { clip.sample(gameObject(), t); });
  sampling_ = nullptr;
  retired_.reset();
}

void Animation::advance(float dt) {
  std::vector<AnimationState*>& live = live_;
  live.clear();
  for (auto& p : states_) {
    AnimationState& s = *p;
    if (!s.enabled_) continue;
    const float before = s.time;
    s.time += dt * s.speed;
    if (s.fadeRate_ > 0) {
      s.weight = math::moveTowards(s.weight, s.fadeTarget_, s.fadeRate_ * dt);
      if (s.weight == s.fadeTarget_) s.fadeRate_ = 0;
      // A state that has faded out stops before its events are considered, so those passed in this
      // step do not fire.
      if (s.fadeTarget_ == 0 && s.weight <= 0) {
        stopState(s);
        continue;
      }
    }
    const float from = s.fromStart_ ? -std::numeric_limits<float>::infinity() : before;
    // Cleared before the events run, so that an event calling rewind() can arm it again for the
    // next frame.
    s.fromStart_ = false;
    live.push_back(&s);
    fireEvents(s, from, s.time);
  }
  // By weight, ties in clip order (what a stable sort gives), without a sort's scratch buffer.
  for (size_t i = 1; i < live.size(); ++i)
    for (size_t j = i; j > 0 && live[j]->weight < live[j - 1]->weight; --j) std::swap(live[j], live[j - 1]);
  for (AnimationState* s : live) {
    if (!s->enabled_) continue;  // stopped by an event
    sample(*s);
    // Stopping after the sample leaves the object in the end pose. A Once state with negative
    // speed is not ended here; below time 0 it holds its first pose.
    if (s->wrapMode == WrapMode::Once && s->speed >= 0 && s->time >= s->clip_->length) stopState(*s);
  }
}

void Animation::awake() {
  system_ = &Runtime::current().system<RenderSystem>();
  system_->add(this);
}

void Animation::onEnable() {
  // Disabling leaves the states as they are, so a default clip that was still playing keeps its
  // time here, and the other states stop.
  if (playAutomatically && !clip.empty()) play(clip);
}

void Animation::onDestroy() {
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace eng
