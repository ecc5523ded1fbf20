/*
 * Slides a dialog in and out and checks where it starts, where it ends and when it is hidden.
 * Activating the dialog starts an entry from a drawn side, and exitAnimation() starts a slide to
 * another drawn side that ends by deactivating it. The tests read the drawn side back and use it
 * as an index into tables of expected positions, so they need no fixed random sequence.
 */
#include "game/menu/DialogAnimation.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// A dialog centred on a 1280×720 screen under a canvas of half that reference size: two screen
// pixels per unit of local position, so the rest pivot (640, 360) px sits at local (0, 0).
class DialogAnimationTest : public gbtest::RuntimeTest {
 protected:
  void build() {
    loadScene("MainMenu", [&] {
      eng::SceneObject* canvas = eng::SceneObject::create("Canvas");
      canvas->addComponent<eng::UiCanvas>()->referenceResolution = {640, 360};
      dialog = eng::SceneObject::create("PauseDialog", canvas);
      dialog->addComponent<eng::UiRect>()->sizeDelta = {200, 150};
      // The dialog is hidden before the component is added, so the entry begins when a test
      // activates it and not while the scene loads.
      dialog->setActive(false);
      anim = dialog->addComponent<DialogAnimation>();
    });
  }
  eng::Vec3 local() const { return dialog->transform().localPosition; }
  eng::SceneObject* dialog = nullptr;
  DialogAnimation* anim = nullptr;
};

TEST_F(DialogAnimationTest, EntersFromTheDrawnEdgeAndLeavesToAnotherIndependentlyDrawnOne) {
  build();
  // Local start (entry) and target (exit) positions per side, in units of 2 px.
  const eng::Vec3 entryFrom[4] = {{320, 0, 0}, {-320, 0, 0}, {0, 180, 0}, {0, -180, 0}};
  // An exit goes farther than the edge. From the rest pivot at 640 px, -1600 units (3200 px) lead
  // to -2560 px and 960 units to 2560 px; from 360 px, 900 units lead to 2160 px and -540 units to
  // -720 px.
  const eng::Vec3 exitTo[4] = {{-1600, 0, 0}, {960, 0, 0}, {0, 900, 0}, {0, -540, 0}};
  std::set<int> entries, exits;
  std::set<std::pair<int, int>> pairs;
  for (int round = 0; round < 24; ++round) {
    dialog->setActive(true);
    // The side is read before a frame runs, as the start position must already be in place on
    // activation.
    const int in = anim->lastEntrySide();
    ASSERT_GE(in, 0);
    EXPECT_EQ(local(), entryFrom[in]) << "entry side " << in;
    runFor(1);
    EXPECT_NEAR(local().x, entryFrom[in].x / 2, 2) << "half-way after 1 of 2 s";
    EXPECT_NEAR(local().y, entryFrom[in].y / 2, 2);
    runFor(1.05);
    EXPECT_EQ(local(), (eng::Vec3{0, 0, 0}));

    anim->exitAnimation();
    const int out = anim->lastExitSide();
    runFor(1.2);
    EXPECT_TRUE(dialog->activeSelf()) << "still leaving";
    runFor(0.1);
    EXPECT_FALSE(dialog->activeSelf()) << "hidden once the 1.25 s exit ends";
    EXPECT_EQ(local(), exitTo[out]) << "exit side " << out;
    entries.insert(in);
    exits.insert(out);
    pairs.insert({in, out});
  }
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_EQ(exits.size(), 4u);
  // If the exit side were a function of the entry side, four entry sides could give at most four
  // pairs, so a fifth rules that out.
  EXPECT_GT(pairs.size(), 4u) << "the exit side does not follow from the entry side";
}

TEST_F(DialogAnimationTest, ExitDuringTheEntryTakesOverAndShowingAgainRestartsTheEntry) {
  build();
  dialog->setActive(true);
  runFor(0.5);
  anim->exitAnimation();
  runFor(1.3);
  EXPECT_FALSE(dialog->activeSelf());
  dialog->setActive(true);
  // 2.05 s covers the whole new entry, time enough for a leftover slide to hide or move the dialog
  // if it were still running.
  runFor(2.05);
  EXPECT_TRUE(dialog->activeSelf()) << "the cancelled slides hide nothing";
  EXPECT_EQ(local(), (eng::Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace gb
