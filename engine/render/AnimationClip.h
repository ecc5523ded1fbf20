#pragma once
// A legacy animation clip written as code: a length, a wrap mode, a callback that puts the
// object in its pose at a time of the clip, and events called when playback passes their times.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneEvent.h"

namespace eng {

class SceneObject;

enum class WrapMode {
  Once,          // plays to the end, then stops
  Loop,          // wraps round to the start
  PingPong,      // runs forwards and backwards in turn
  ClampForever,  // holds the last pose and keeps playing
};

struct AnimationClip {
  struct Event {
    float time = 0;  // seconds into the clip
    SceneEvent event;
  };

  std::string name;
  float length = 1;  // seconds
  WrapMode wrapMode = WrapMode::Once;
  // Poses the Animation's object at t seconds into the clip (t within 0..length). May be empty.
  std::function<void(SceneObject& object, float t)> sample;
  std::vector<Event> events;
};

}  // namespace eng
