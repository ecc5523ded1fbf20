// Canvases exempt from the UI's input block: while it is set, their trees alone take the pointer
// and the headless actions.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UiDriver.h"

namespace gbtest {
namespace {

using eng::Color;
using eng::Vec2;
namespace ui = eng::ui;

TEST_F(UiTest, UiInputBlockLeavesExemptCanvasesTheirInput) {
  int game = 0, close = 0, nested = 0;
  loadScene("Blocked", [&] {
    auto* canvas = ui::makeCanvas("Game");
    ui::makeButton(canvas, "Play", ui::Place::fill(), "PLAY")->onClick.addListener([&] { ++game; });
    auto* overlay = ui::makeCanvas("Overlay", 100);
    overlay->exemptFromInputBlock = true;
    ui::makeButton(overlay, "Close", ui::Place::at({0, 0}, {0, 0}, {100, 100}), "X")
        ->onClick.addListener([&] { ++close; });
    // A canvas below an exempt one starts a tree of its own, and is not exempt.
    auto* inner = ui::makeCanvas("Inner", 100, overlay);
    ui::makeButton(inner, "Other", ui::Place::at({1, 1}, {0, 0}, {100, 100}), "O")->onClick.addListener([&] {
      ++nested;
    });
  });
  auto tap = [&](Vec2 p) {
    pointerFrame(p, true);
    pointerFrame(p, false);
  };
  ui().inputBlockedReason = "a full-screen ad is up";

  tap({50, 50});
  EXPECT_EQ(close, 1) << "the exempt control works by pointer";
  tap({640, 360});
  tap({1230, 670});
  EXPECT_EQ(game + nested, 0) << "the rest takes no pointer input";
  EXPECT_TRUE(ui::click("Overlay/Close").ok);
  EXPECT_EQ(close, 2);
  for (const char* path : {"Game/Play", "Overlay/Inner/Other"}) {
    const eng::UiResult r = ui::click(path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_NE(r.error.find("input is blocked (a full-screen ad is up)"), std::string::npos) << r.error;
  }

  // A gesture on the game's UI under way when the block starts is dropped; one on the exempt
  // canvas goes on.
  ui().inputBlockedReason.clear();
  pointerFrame({640, 360}, true);
  ui().inputBlockedReason = "a full-screen ad is up";
  pointerFrame({640, 360}, false);
  EXPECT_EQ(game, 0);
  pointerFrame({50, 50}, true);
  ui().inputBlockedReason = "another ad";
  pointerFrame({50, 50}, false);
  EXPECT_EQ(close, 3);
}

}  // namespace
}  // namespace gbtest
