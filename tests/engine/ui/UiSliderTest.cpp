/*
 * Checks the value rules of the slider without any pointer input: a value is held in range,
 * rounded if asked, and announced only if the stored result differs from before. The sliders are
 * bare components on scene objects, with no canvas or layout. The first test runs a table through
 * setValue(), the second covers the silent setter and the 0 to 1 view of the value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"

namespace gbtest {
namespace {

struct SliderCase {
  const char* name;
  float minValue, maxValue;
  bool wholeNumbers;
  float start;  // set without notifying
  float set;
  float expected;
  bool fires;
};

// Whether an event fires depends on the value after clamping and rounding, not on the argument:
// 3.2 rounds to the stored 3 and stays silent. A reversed range still works, with 12 held at 10,
// the larger end.
const SliderCase kCases[] = {
    {"inside the range", 0, 1, false, 0, 0.5f, 0.5f, true},
    {"above: held at the top", 0, 1, false, 0, 2, 1, true},
    {"below, already at the bottom: no change", 0, 1, false, 0, -1, 0, false},
    {"same value", 0, 1, false, 0.3f, 0.3f, 0.3f, false},
    {"whole numbers round down", 0, 10, true, 0, 3.4f, 3, true},
    {"whole numbers round up", 0, 10, true, 0, 3.6f, 4, true},
    {"whole numbers: rounds back to the same", 0, 10, true, 3, 3.2f, 3, false},
    {"whole numbers, held then rounded", 0, 10, true, 0, 42.7f, 10, true},
    {"reversed range", 10, 0, false, 5, 12, 10, true},
    {"not a number is ignored", 0, 1, false, 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f, false},
};

TEST_F(UiTest, UiSliderClampsRoundsAndFiresOnlyOnChange) {
  for (const SliderCase& c : kCases) {
    auto* s = eng::SceneObject::create(c.name)->addComponent<eng::UiSlider>();
    s->minValue = c.minValue;
    s->maxValue = c.maxValue;
    s->wholeNumbers = c.wholeNumbers;
    // The start value is set before the listener is added and without notifying, so the list holds
    // only what setValue() causes.
    s->setValueWithoutNotify(c.start);
    std::vector<float> events;
    s->onValueChanged.addListener([&](float v) { events.push_back(v); });
    s->setValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected) << c.name;
    if (c.fires)
      EXPECT_EQ(events, std::vector<float>{c.expected}) << c.name;
    else
      EXPECT_TRUE(events.empty()) << c.name;
    // The listener refers to the local list, which ends with this iteration while the slider is
    // not destroyed here.
    s->onValueChanged.clear();
  }
  EXPECT_TRUE(log.contains("Slider 'not a number is ignored' was given a value that is not a number"));
}

TEST_F(UiTest, UiSliderSetWithoutNotifyAndNormalizedValue) {
  auto* s = eng::SceneObject::create("S")->addComponent<eng::UiSlider>();
  s->minValue = 2;
  s->maxValue = 6;
  int events = 0;
  s->onValueChanged.addListener([&](float) { ++events; });
  s->setValueWithoutNotify(9);
  EXPECT_FLOAT_EQ(s->value(), 6) << "held in range without notifying";
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
  s->setValue(6);
  EXPECT_EQ(events, 0) << "setting the stored value again is no change";
  // A quarter of the way from 2 to 6 is 2 + 0.25 * 4 = 3.
  s->setNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s->value(), 3);
  EXPECT_EQ(events, 1);
  // With both ends at 2 the range has no width, and the result must be 0 instead of a division by
  // zero.
  s->maxValue = 2;  // an empty range
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0);
}

}  // namespace
}  // namespace gbtest
