#pragma once
// AdCountdown: the visible countdown of an ad counter panel. Each time its object is enabled it
// counts `seconds` of real time down (so it runs while the game is paused at a tiny time scale),
// writing caption + the whole seconds left into `label` once a second; at the end it first
// deactivates its own object and then invokes onFinished, once per count. Enabling the object
// again while a count runs starts the count afresh: one count, one call. A count cut short (the
// object deactivated, the component disabled) calls nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"

namespace eng {
class UiText;
}

namespace gb {

class AdCountdown : public eng::Component {
 public:
  float seconds = 3;
  eng::Ref<eng::UiText> label;
  std::string caption = "Ad starts in ";
  eng::SceneEvent onFinished;

  void onEnable() override;
  void onDisable() override;

  bool counting() const { return count_.running(); }

 private:
  eng::Sequence CountDown(float total);
  void show(int wholeSecondsLeft);

  eng::SequenceHandle count_;
};

}  // namespace gb
