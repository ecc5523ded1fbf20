#pragma once
// A horizontal slider: a value within [minValue, maxValue] (either bound may be the larger one),
// drawn over its rect as a track filled from the left up to the value. The slider itself takes
// pointer input at its rect: a press or drag sets the value from the pointer's x across the rect
// (left edge = minValue), while interactable. Builders set the range before the value: changing
// the range later does not move a value already set.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneEvent.h"

namespace eng {

class UiSlider final : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  Color trackColor{0.25f, 0.25f, 0.25f, 1};
  Color fillColor{0.3f, 0.6f, 1, 1};
  Color handleColor = Color::white();
  // Called with the new value each time it changes through setValue (the pointer, the driver
  // and code alike). An exception thrown by a listener reaches setValue's caller.
  BasicSceneEvent<float> onValueChanged;

  float value() const { return value_; }
  // Holds v within the range (then rounds it when wholeNumbers) and stores it; invokes
  // onValueChanged only when the stored value changes. Not-a-number is logged and ignored.
  void setValue(float v);
  // The same without invoking onValueChanged.
  void setValueWithoutNotify(float v);
  // The value as a fraction 0..1 from minValue to maxValue (0 for an empty range).
  float normalizedValue() const;
  void setNormalizedValue(float fraction);
  // v as setValue would store it.
  float constrain(float v) const;

 private:
  bool store(float v);
  float value_ = 0;
};

}  // namespace eng
