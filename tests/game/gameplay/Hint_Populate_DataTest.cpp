/*
 * Drives the hint rotation frame by frame and watches the text of the label that shares its
 * object. The enable switch is static, so a test sets it before building the scene, because the
 * build already runs the first frame and shows the first hint. With three hints the text changes
 * every two seconds; with fewer it settles on the first, or leaves the label alone when the list
 * is empty.
 */
#include "game/gameplay/Hint_Populate_Data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class Hint_Populate_DataTest : public gbtest::RuntimeTest {
 protected:
  void build(std::vector<std::string> hints) {
    loadScene("GamePlay 3-New", [&] {
      auto* o = eng::SceneObject::create("Hint");
      label = o->addComponent<eng::UiText>();
      label->text = "Placed in the scene";
      hinter = o->addComponent<Hint_Populate_Data>();
      hinter->hint_data = std::move(hints);
    });
    // Runs the first frame, so after build the first hint is already on the label.
    step();
  }
  eng::UiText* label = nullptr;
  Hint_Populate_Data* hinter = nullptr;
};

TEST_F(Hint_Populate_DataTest, SwitchedOffByDefaultTheLabelKeepsItsText) {
  EXPECT_FALSE(Hint_Populate_Data::enableHints);
  build({"a", "b", "c"});
  runFor(5);
  EXPECT_EQ(label->text, "Placed in the scene");
}

TEST_F(Hint_Populate_DataTest, ThreeHintsAlternateTheFirstTwoEveryTwoSeconds) {
  Hint_Populate_Data::enableHints = true;
  build({"Tap kick", "Tap punch", "Never shown"});
  EXPECT_EQ(hinter->previousHint, hinter->display_hintNumber);
  std::string shown = label->text;
  std::set<std::string> seen{shown};
  std::vector<int> changedAt;  // frames at which the label changed
  // 19 s at 60 frames a second: changes fall near 2, 4 and so on up to 18 s, which makes nine, and
  // the tenth is still a second away.
  for (int frame = 1; frame <= 19 * 60; ++frame) {
    step();
    if (label->text == shown) continue;
    changedAt.push_back(frame);
    shown = label->text;
    seen.insert(shown);
  }
  ASSERT_EQ(changedAt.size(), 9u) << "every draw differs from the last: a change every 2 s";
  for (size_t i = 1; i < changedAt.size(); ++i) EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 120, 1);
  EXPECT_EQ(seen, (std::set<std::string>{"Hint: Tap kick", "Hint: Tap punch"}));
}

TEST_F(Hint_Populate_DataTest, FewerThanThreeHintsShowTheFirstOnceAndStop) {
  Hint_Populate_Data::enableHints = true;
  for (const std::vector<std::string>& hints : {std::vector<std::string>{}, std::vector<std::string>{"Only"},
                                                std::vector<std::string>{"First", "Second"}}) {
    SCOPED_TRACE(hints.size());
    // Emptied for each list, so the message checked below must come from this build.
    log.clear();
    build(hints);  // returning at all shows the rotation does not redraw the same hint for ever
    runFor(6);
    EXPECT_EQ(label->text, hints.empty() ? "Placed in the scene" : "Hint: " + hints[0]);
    EXPECT_TRUE(log.contains("the rotation needs at least 3"));
  }
}

}  // namespace
}  // namespace gb
