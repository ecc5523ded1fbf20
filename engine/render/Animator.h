#pragma once
// The stand-in for a state-machine animator: it has no graph. It holds the current state's name
// (set by play() or content code), the speed, and every parameter game code sets; each set is
// also kept, in order, in history() so tests and traces can read what the game asked for (the
// latest kHistory calls; older ones drop off). Triggers stay set until resetTrigger() or
// consumeTrigger().
//
// Motion: states may carry clips (addClip). While the animator is enabled on an active object, the
// clip named like the current state is sampled every frame (update phase) at the state's time,
// which advances by the scaled deltaTime × speed and wraps by the clip's wrap mode (Once and
// ClampForever hold the last pose). play() of another state starts its time at 0; disabling the
// animator leaves the object in its last pose, and enabling it again goes on from there. The
// first clip added becomes the current state when none was set. Clip events are not fired.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/AnimationClip.h"

namespace eng {

class Animator final : public Component {
 public:
  enum class Param { Trigger, ResetTrigger, Bool, Float, Integer, Play };
  struct Call {
    Param kind;
    std::string name;
    float value = 0;  // bools as 0/1
  };

  static constexpr size_t kHistory = 256;

  float speed = 1;

  void play(std::string_view stateName);
  const std::string& currentState() const { return state_; }

  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  // True once per setTrigger: clears the trigger.
  bool consumeTrigger(std::string_view name);
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;  // false when never set
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;  // 0 when never set
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;  // 0 when never set

  const std::deque<Call>& history() const { return history_; }

  // Replaces a clip of the same name.
  void addClip(AnimationClip clip);
  bool hasClip(std::string_view name) const;
  float stateTime() const { return stateTime_; }

  void update() override;

 private:
  std::string state_;
  std::set<std::string, std::less<>> triggers_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  void record(Param kind, std::string_view name, float value);
  std::deque<Call> history_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
  // The current state's clip (nullptr: none of that name), worked out again after play() of
  // another state or addClip().
  const AnimationClip* current_ = nullptr;
  bool currentKnown_ = false;
  const AnimationClip* sampling_ = nullptr;       // while its pose callback runs
  std::shared_ptr<const AnimationClip> retired_;  // replaced while sampled; freed after it
  float stateTime_ = 0;
};

}  // namespace eng
