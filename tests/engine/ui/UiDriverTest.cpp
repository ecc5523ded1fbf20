/*
 * Drives a small menu scene by object path and checks both the outcome of each UI call and the
 * exact error text when one is refused. The fixture builds the scene before each test, and its
 * listeners write into fixture members, so a test can tell a call that merely reported success
 * from one that reached its target. Clicks land in a counter, slider changes in a list of values
 * and drags in a probe component. Tests that share a scene state run their steps in order, since
 * later expectations build on earlier values.
 */
#include "engine/ui/UiDriver.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace gbtest {
namespace {

using eng::Color;
namespace ui = eng::ui;

// Canvas
//   Menu: Play (button), Locked (not interactable), Off (button component disabled), Label (text),
//         Volume (slider 0..1 at 0.5, 400 units wide), Turntable (onDrag), Hidden (inactive) / Inner (button)
class UiDriverTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    loadScene("Menu", [&] {
      auto* canvas = ui::makeCanvas("Canvas");
      auto* menu = ui::makePanel(canvas, "Menu", ui::Place::fill(), Color::clear());
      play = ui::makeButton(menu, "Play", ui::Place::center({300, 100}), "PLAY");
      // The listeners outlive this builder lambda, so they may touch only fixture members, reached
      // through this; capturing a local such as menu by reference would leave them dangling.
      play->onClick.addListener([&] { ++clicks; });
      auto* locked = ui::makeButton(menu, "Locked", ui::Place::center({300, 100}, {0, 200}), "LOCKED");
      // Locked and Off keep working listeners, so a click that wrongly got through would raise the
      // counter and not just return the wrong error.
      locked->interactable = false;
      locked->onClick.addListener([&] { ++clicks; });
      auto* off = ui::makeButton(menu, "Off", ui::Place::center({300, 100}, {0, -200}), "OFF");
      off->setEnabled(false);
      off->onClick.addListener([&] { ++clicks; });
      ui::makeText(menu, "Label", ui::Place::at({0, 0}, {10, 10}, {200, 40}), "Coins: 500");
      volume = ui::makeSlider(menu, "Volume", ui::Place::at({1, 0}, {-10, 10}, {400, 40}), 0, 1, 0.5f);
      volume->onValueChanged.addListener([&](float v) { volumeEvents.push_back(v); });
      auto* turntable =
          ui::makePanel(menu, "Turntable", ui::Place::at({0, 1}, {0, 0}, {300, 300}), Color::clear());
      probe = turntable->gameObject().addComponent<DragProbe>();
      auto* hidden = ui::makePanel(menu, "Hidden", ui::Place::fill(), Color::white());
      ui::makeButton(hidden, "Inner", ui::Place::center({100, 100}), "IN")->onClick.addListener([&] {
        ++clicks;
      });
      // Only the parent is switched off. Inner stays active itself, which is why its error names
      // Canvas/Menu/Hidden as the cause, while Hidden's own error says it is hidden itself.
      hidden->gameObject().setActive(false);
    });
  }

  // Shared by the listeners of Play, Locked, Off and Inner, so it shows that some button fired,
  // not which one.
  int clicks = 0;
  // These pointers are filled in by SetUp and refer to components that belong to the scene. A test
  // that destroys an object must go back to looking it up by path.
  eng::UiButton* play = nullptr;
  eng::UiSlider* volume = nullptr;
  std::vector<float> volumeEvents;
  DragProbe* probe = nullptr;
};

struct ClickCase {
  const char* path;
  const char* error;  // empty: the click goes through
};

TEST_F(UiDriverTest, UiDriverClickFiresOnceOrSaysWhyNot) {
  const ClickCase cases[] = {
      {"Canvas/Menu/Play", ""},
      {"//Play", ""},
      {"Canvas/Menu/Nope", "no object at path 'Canvas/Menu/Nope'"},
      {"Canvas/Menu/Hidden/Inner",
       "'Canvas/Menu/Hidden/Inner' is inactive in the hierarchy ('Canvas/Menu/Hidden' is hidden)"},
      {"Canvas/Menu/Hidden", "'Canvas/Menu/Hidden' is inactive in the hierarchy (it is hidden itself)"},
      {"Canvas/Menu/Label", "no button on 'Canvas/Menu/Label'"},
      {"Canvas/Menu/Locked", "the button on 'Canvas/Menu/Locked' is not interactable"},
      {"Canvas/Menu/Off", "the button on 'Canvas/Menu/Off' is disabled"},
  };
  for (const ClickCase& c : cases) {
    // The counter runs on across the cases: it is already 1 when the second Play path is clicked,
    // so only the difference says whether this click fired once.
    const int before = clicks;
    const eng::UiResult r = ui::click(c.path);
    EXPECT_EQ(r.ok, *c.error == '\0') << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
    EXPECT_EQ(clicks - before, r.ok ? 1 : 0) << c.path;
  }
}

TEST_F(UiDriverTest, UiDriverBlockedInputRefusesActionsButNotReads) {
  ui().inputBlockedReason = "a full-screen ad is up";
  const std::string blocked = "input is blocked (a full-screen ad is up)";
  // The list is built before the loop body runs, so the three calls have already been made when
  // the first result is checked.
  for (const eng::UiResult& r : {ui::click("Canvas/Menu/Play"), ui::setSlider("Canvas/Menu/Volume", 1),
                                 ui::drag("Canvas/Menu/Turntable", 5)}) {
    EXPECT_FALSE(r.ok);
    // A substring match leaves room for other words around the blocked message, unlike the exact
    // comparisons in the other tests.
    EXPECT_NE(r.error.find(blocked), std::string::npos) << r.error;
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(volumeEvents.empty());
  EXPECT_TRUE(probe->events.empty());
  EXPECT_EQ(ui::text("Canvas/Menu/Label").value, "Coins: 500");
  EXPECT_TRUE(ui::isInteractable("Canvas/Menu/Play").value);

  restart();  // a fresh start of the app is not blocked
  EXPECT_TRUE(rt().system<eng::UiSystem>().inputBlockedReason.empty());
}

TEST_F(UiDriverTest, UiDriverSlidersAndDrags) {
  EXPECT_TRUE(ui::setSlider("Canvas/Menu/Volume", 0.8f).ok);
  EXPECT_TRUE(ui::setSlider("Canvas/Menu/Volume", 0.8f).ok);  // no change, no event
  EXPECT_TRUE(ui::drag("Canvas/Menu/Volume", -100).ok);       // a quarter of its width
  // From 0.5, the first set gives 0.8 and one event, the repeat gives none, and the drag adds -100
  // / 400 = -0.25 for the second event at 0.55.
  EXPECT_EQ(volumeEvents.size(), 2u);
  EXPECT_FLOAT_EQ(volumeEvents.back(), 0.55f);
  EXPECT_FLOAT_EQ(ui::sliderValue("Canvas/Menu/Volume").value, 0.55f);

  screen(1920, 1080);  // the rect is wider in pixels: the same drag moves it less
  // The value rises by 0.25 for 150 pixels, so the 400 unit slider now spans 600 pixels: 0.55 +
  // 150 / 600 = 0.8.
  EXPECT_TRUE(ui::drag("Canvas/Menu/Volume", 150).ok);
  EXPECT_FLOAT_EQ(volume->value(), 0.8f);

  volume->interactable = false;
  EXPECT_EQ(ui::setSlider("Canvas/Menu/Volume", 0).error,
            "the slider on 'Canvas/Menu/Volume' is not interactable");
  EXPECT_EQ(ui::drag("Canvas/Menu/Volume", 10).error,
            "the slider on 'Canvas/Menu/Volume' is not interactable");
  EXPECT_EQ(ui::setSlider("Canvas/Menu/Label", 0).error, "no slider on 'Canvas/Menu/Label'");
  // Neither refused call moved the value; the set would have left 0 and the drag something above
  // 0.8.
  EXPECT_FLOAT_EQ(volume->value(), 0.8f);

  ASSERT_TRUE(ui::drag("Canvas/Menu/Turntable", -40).ok);
  // Must be fatal, because the next lines index the first event.
  ASSERT_EQ(probe->events.size(), 1u);
  EXPECT_EQ(probe->events[0].delta, (eng::Vec2{-40, 0}));
  const eng::Rect r = find("Canvas/Menu/Turntable")->getComponent<eng::UiRect>()->screenRect();
  // The drag starts at the centre of the rect, and the event reports the pointer after the move,
  // hence the centre shifted by -40 in x only.
  EXPECT_EQ(probe->events[0].position, (eng::Vec2{r.x + r.width / 2 - 40, r.y + r.height / 2}));
  EXPECT_EQ(ui::drag("Canvas/Menu/Label", 10).error,
            "nothing on 'Canvas/Menu/Label' takes a drag (no slider, no onDrag hook)");
  EXPECT_EQ(ui::drag("Canvas/Nope", 10).error, "no object at path 'Canvas/Nope'");
}

TEST_F(UiDriverTest, UiDriverReadsTextAndInteractable) {
  EXPECT_EQ(ui::text("Canvas/Menu/Label").value, "Coins: 500");
  EXPECT_EQ(ui::text("Canvas/Menu/Play").value, "PLAY") << "a button's caption";
  find("Canvas/Menu/Label")->getComponent<eng::UiText>()->text = "Coins: 1500\nBest: 3";
  EXPECT_EQ(ui::text("//Label").value, "Coins: 1500\nBest: 3");
  EXPECT_EQ(ui::text("Canvas/Menu/Turntable").error, "no text on 'Canvas/Menu/Turntable' or below it");
  EXPECT_EQ(ui::text("Canvas/Menu/Hidden/Inner").error,
            "'Canvas/Menu/Hidden/Inner' is inactive in the hierarchy ('Canvas/Menu/Hidden' is hidden)");

  EXPECT_TRUE(ui::isInteractable("Canvas/Menu/Play").value);
  // A locked or disabled button is a valid question answered with false, whereas an object without
  // a control, or a hidden one, yields an error instead.
  EXPECT_FALSE(ui::isInteractable("Canvas/Menu/Locked").value);
  EXPECT_FALSE(ui::isInteractable("Canvas/Menu/Off").value);
  EXPECT_TRUE(ui::isInteractable("Canvas/Menu/Volume").value);
  EXPECT_EQ(ui::isInteractable("Canvas/Menu/Label").error, "no button or slider on 'Canvas/Menu/Label'");
  EXPECT_FALSE(ui::isInteractable("Canvas/Menu/Hidden/Inner").ok);
}

TEST_F(UiDriverTest, UiDriverClickOfADestroyedButtonIsRefusedUntilItIsGone) {
  // Destruction is deferred: the object can still be found until step() runs, so the same path
  // gives two different errors before and after it.
  eng::destroy(&play->gameObject());
  EXPECT_EQ(ui::click("Canvas/Menu/Play").error, "'Canvas/Menu/Play' is being destroyed");
  step();
  EXPECT_EQ(ui::click("Canvas/Menu/Play").error, "no object at path 'Canvas/Menu/Play'");
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace gbtest
