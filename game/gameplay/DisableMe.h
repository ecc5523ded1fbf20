#pragma once
// DisableMe: removes its object a while after it appears. Each time the component becomes
// enabled (its object activated included) it waits `time` seconds of scaled time and then
// destroys its object when `destroy` is set, or deactivates it when not. Deactivation ends a
// pending wait; the next activation starts a fresh one. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace gb {

class DisableMe : public eng::Component {
 public:
  bool destroy = true;
  float time = 2;

  void onEnable() override;

 private:
  eng::Sequence RemoveAfter(float seconds);
};

}  // namespace gb
