#include "game/ads/AdCountdown.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "support/RuntimeFixture.h"

namespace {

// A paused game (time scale 0.0001, as while an interstitial is asked for) with an inactive
// counter panel of 2 s that records each call and whether its object was already off then.
class AdCountdownTest : public gbtest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    loadScene("Paused", [this] {
      panel = eng::SceneObject::create("AdsCounterPanel");
      panel->setActive(false);
      text = eng::SceneObject::create("Countdown", panel)->addComponent<eng::UiText>();
      countdown = panel->addComponent<gb::AdCountdown>();
      countdown->seconds = 2;
      countdown->label = text;
      countdown->onFinished.addListener([this] {
        ++calls;
        activeAtCall = panel->activeSelf();
      });
    });
    eng::Time::setTimeScale(0.0001f);
  }

  eng::SceneObject* panel = nullptr;
  eng::UiText* text = nullptr;
  gb::AdCountdown* countdown = nullptr;
  int calls = 0;
  bool activeAtCall = true;
};

TEST_F(AdCountdownTest, CountsRealSecondsWhilePausedThenSwitchesOffAndCallsOnce) {
  panel->setActive(true);
  step();
  EXPECT_EQ(text->text, "Ad starts in 2");
  runFor(1.2);
  EXPECT_EQ(text->text, "Ad starts in 1");
  EXPECT_EQ(calls, 0);
  runFor(0.9);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(activeAtCall) << "the panel is switched off before the call";
  EXPECT_FALSE(panel->activeSelf());
  runFor(3);
  EXPECT_EQ(calls, 1);

  // Every display counts anew.
  panel->setActive(true);
  runFor(2.1);
  EXPECT_EQ(calls, 2);
}

TEST_F(AdCountdownTest, EnablingAgainMidCountRestartsItAndCallsOnce) {
  panel->setActive(true);
  runFor(1.5);
  panel->setActive(true);  // already on: no new count
  panel->setActive(false);
  panel->setActive(true);
  runFor(1.5);
  EXPECT_EQ(calls, 0) << "the count restarted at the second enable";
  countdown->setEnabled(false);
  countdown->setEnabled(true);
  runFor(2.1);
  EXPECT_EQ(calls, 1);
  runFor(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(AdCountdownTest, CountCutShortCallsNothing) {
  panel->setActive(true);
  runFor(1);
  panel->setActive(false);
  runFor(3);
  EXPECT_EQ(calls, 0);
}

}  // namespace
