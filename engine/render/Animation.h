#pragma once
// Legacy animation: named clips on an object, played, cross-faded and stopped by name.
//
// Contract:
//  - Advanced once a frame by the RenderSystem, in the drawing phase (after lateUpdate, before
//    the frame is described), by the frame's scaled deltaTime × each state's speed; only while
//    the component is enabled on an active object. Every enabled state then samples its clip;
//    poses are not blended: the state of greatest weight samples last, so it wins.
//  - Events fire, in time order, when a playing state's time passes theirs (an event at 0
//    fires on the first advance after play); only while time runs forward.
//  - play(name) stops every other state and plays name at full weight (a state already playing
//    keeps its time). crossFade(name, s) fades name in and the others out over s seconds; a
//    state whose weight reaches 0 stops. A stopped state's time goes back to 0.
//  - Once: the state samples its last pose, then stops. ClampForever holds the last pose and
//    stays playing.
//  - playAutomatically plays `clip` each time the component is enabled.
//  - The Animation joins the RenderSystem in awake() and leaves it when destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/AnimationClip.h"

namespace eng {

class RenderSystem;
class Animation;

class AnimationState {
 public:
  const std::string& name() const { return clip_->name; }
  float length() const { return clip_->length; }
  WrapMode wrapMode = WrapMode::Once;
  float speed = 1;
  float time = 0;  // seconds since the state started (beyond length for loops)
  float weight = 0;
  bool enabled() const { return enabled_; }
  float normalizedTime() const { return clip_->length > 0 ? time / clip_->length : 0.0f; }
  void setNormalizedTime(float t) { time = t * clip_->length; }

 private:
  friend class Animation;
  explicit AnimationState(AnimationClip clip)
      : wrapMode(clip.wrapMode), clip_(std::make_shared<const AnimationClip>(std::move(clip))) {}
  std::shared_ptr<const AnimationClip> clip_;  // shared: one being sampled outlives its replacement
  bool enabled_ = false;
  bool fromStart_ = false;  // events at time 0 are due on the next advance
  float fadeRate_ = 0;      // weight per second towards fadeTarget_
  float fadeTarget_ = 1;
};

class Animation final : public Component {
 public:
  std::string clip;  // the default clip: play() without a name and playAutomatically use it
  bool playAutomatically = true;

  // Replaces a clip of the same name (the old state's settings go with it).
  void addClip(AnimationClip clip);
  int clipCount() const { return static_cast<int>(states_.size()); }

  // False, with a log line, when the name (or the default clip) is unknown.
  bool play(std::string_view name = {});
  void crossFade(std::string_view name, float fadeLength = 0.3f);
  void stop();
  void stop(std::string_view name);
  // Puts the state back to time 0 (playing or not).
  void rewind(std::string_view name);
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;
  // nullptr when no clip has the name.
  AnimationState* state(std::string_view name);
  AnimationState* operator[](std::string_view name) { return state(name); }

  // One frame of the animation: dt seconds of scaled time. Called by the RenderSystem.
  void advance(float dt);

  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  AnimationState* find(std::string_view name, const char* what);
  void stopState(AnimationState& s);
  void startState(AnimationState& s);
  void fireEvents(AnimationState& s, float from, float to);
  void sample(AnimationState& s);

  RenderSystem* system_ = nullptr;
  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<AnimationState*> live_;             // advance()'s scratch
  const AnimationClip* sampling_ = nullptr;       // while its pose callback runs
  std::shared_ptr<const AnimationClip> retired_;  // replaced while sampled; freed after it
};

}  // namespace eng
