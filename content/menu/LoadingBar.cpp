/*
 * Adds up frame time and redraws the bar, percentage and dots from that one total, first in
 * start() so that no stale values show.
 */
#include "content/menu/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace content {

void LoadingBar::start() { show(); }

void LoadingBar::update() {
  elapsed_ += eng::Time::deltaTime();
  show();
}

void LoadingBar::show() {
  // A zero or negative duration counts as finished, which also avoids the division.
  const float done = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
  if (eng::UiRect* r = fill.get()) r->sizeDelta.x = fullWidth * done;
  if (eng::UiText* t = percent.get())
    t->text = std::to_string(static_cast<int>(std::floor(done * 100))) + "%";
  if (eng::UiText* t = caption.get()) t->text = word + std::string(static_cast<int>(elapsed_ * 2) % 4, '.');
}

}  // namespace content
