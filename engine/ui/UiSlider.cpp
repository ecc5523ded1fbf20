/*
 * Keeps a slider's value within its range: each setter goes through store, which alone writes
 * value_, and only setValue notifies listeners.
 */
#include "engine/ui/UiSlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {

float UiSlider::constrain(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = math::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

bool UiSlider::store(float v) {
  if (std::isnan(v)) {
    Log::write("Slider '" + gameObject().path() + "' was given a value that is not a number; kept " +
               std::to_string(value_));
    return false;
  }
  const float next = constrain(v);
  // An unchanged value reports false, so a listener that sets the same value again does not
  // recurse.
  if (next == value_) return false;
  value_ = next;
  return true;
}

void UiSlider::setValue(float v) {
  if (store(v)) onValueChanged.invoke(value_);
}

void UiSlider::setValueWithoutNotify(float v) { store(v); }

float UiSlider::normalizedValue() const {
  const float span = maxValue - minValue;
  // Also holds for a reversed range: bounds 10 to 0 with 7.5 stored give -2.5 / -10 = 0.25.
  return span == 0 ? 0.0f : math::clamp01((value_ - minValue) / span);
}

void UiSlider::setNormalizedValue(float fraction) {
  setValue(minValue + (maxValue - minValue) * math::clamp01(fraction));
}

}  // namespace eng
