/*
 * Runs the countdown as a sequence that onEnable starts, onDisable stops and each timed wait
 * resumes to rewrite the label.
 */
#include "game/ads/AdCountdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"

namespace gb {

void AdCountdown::onEnable() {
  count_.stop();
  count_ = startSequence(CountDown(seconds));
}

void AdCountdown::onDisable() { count_.stop(); }

void AdCountdown::show(int wholeSecondsLeft) {
  if (eng::UiText* text = label.get()) text->text = caption + std::to_string(wholeSecondsLeft);
}

eng::Sequence AdCountdown::CountDown(float total) {
  // For 2.5 the label shows 3 for half a second, then 2 and 1 for a second each.
  float left = std::max(0.0f, total);
  while (left > 0) {
    const float whole = std::ceil(left);
    show(static_cast<int>(whole));
    // Down to the next whole second (a fractional length shows its first step shorter).
    const float step = left - (whole - 1);
    co_await eng::WaitRealtime{step};
    left -= step;
    if (left < 1e-4f) left = 0;
  }
  show(0);
  gameObject().setActive(false);
  onFinished.invoke();
}

}  // namespace gb
