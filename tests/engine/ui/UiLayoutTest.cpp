/*
 * Pins down how anchors, pivot, offset and size become a pixel rectangle, under each way a canvas
 * can pick its scale. The tests build a small scene, set the screen size and compare screenRect()
 * with numbers worked out by hand. They call no step() after resizing or moving something, so a
 * rect has to be right as soon as it is asked for. Coordinates start at the top left with y
 * pointing down, and the reference size behind the numbers is 1280x720.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace gbtest {
namespace {

using eng::Rect;
using eng::Vec2;
namespace ui = eng::ui;

// The tolerance absorbs float rounding in scaled values such as 183.33333 and is far below one
// pixel.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

struct LayoutCase {
  const char* name;
  ui::Place place;
  Rect at1280x720;   // reference size: one pixel per unit
  Rect at2400x1080;  // wider and larger: matching height gives 1.5 pixels per unit
};

// In the first row the box centre is (640 + 10, 360 + 20), and taking off half the size gives
// (550, 330). At 2400x1080 the same sum with lengths times 1.5 is 1200 + 15 - 150 = 1065. In the
// rows that spell out all five pairs, the size is added to the span between the anchors, so the
// top bar's 0 means full width. Pivot (0, 1) puts the box's bottom-left corner on the anchor,
// hence y = 360 - 40 = 320.
const LayoutCase kCases[] = {
    {"centred, moved", ui::Place::center({200, 100}, {10, 20}), {550, 330, 200, 100}, {1065, 495, 300, 150}},
    {"top-left corner", ui::Place::at({0, 0}, {20, 30}, {100, 50}), {20, 30, 100, 50}, {30, 45, 150, 75}},
    {"bottom-right corner",
     ui::Place::at({1, 1}, {-20, -30}, {100, 50}),
     {1160, 640, 100, 50},
     {2220, 960, 150, 75}},
    {"stretched, inset", ui::Place::fill(10), {10, 10, 1260, 700}, {15, 15, 2370, 1050}},
    {"uneven insets", ui::Place::fill(10, 20, 30, 40), {10, 20, 1240, 660}, {15, 30, 2340, 990}},
    {"top bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}}, {0, 0, 1280, 80}, {0, 0, 2400, 120}},
    {"pivot off the anchor",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 40}},
     {640, 320, 100, 40},
     {1200, 480, 150, 60}},
};

TEST_F(UiTest, UiLayoutAnchorsPivotAndSizeAtTwoScreens) {
  for (const LayoutCase& c : kCases) {
    eng::UiRect* r = nullptr;
    loadScene("Layout", [&] {
      auto* canvas = ui::makeCanvas("Canvas");
      r = ui::place(*eng::SceneObject::create("W", &canvas->gameObject()), c.place);
    });
    // Both sizes are checked on the same scene, so the second check also proves that a live canvas
    // follows a resize.
    screen(1280, 720);
    expectRect(r->screenRect(), c.at1280x720, std::string(c.name) + " at 1280x720");
    screen(2400, 1080);
    expectRect(r->screenRect(), c.at2400x1080, std::string(c.name) + " at 2400x1080");
  }
}

TEST_F(UiTest, UiLayoutMatchWidthScalesByTheReferenceWidth) {
  eng::UiRect* r = nullptr;
  loadScene("Layout", [&] {
    auto* canvas = ui::makeCanvas("Canvas");
    canvas->match = eng::UiScaleMatch::Width;
    r = ui::place(*eng::SceneObject::create("W", &canvas->gameObject()), ui::Place::center({200, 100}));
  });
  screen(2400, 1080);  // 1.875 pixels per unit
  // The scale is 2400 / 1280 = 1.875, so the box is 375 wide and starts at 1200 - 187.5 = 1012.5.
  expectRect(r->screenRect(), {1012.5f, 446.25f, 375, 187.5f}, "match width");
  screen(1280, 1280);  // a square screen keeps the scale of its width
  expectRect(r->screenRect(), {540, 590, 200, 100}, "square");
}

TEST_F(UiTest, UiLayoutFitKeepsTheWholeReferenceOnNarrowAndWideScreens) {
  struct Case {
    eng::UiScaleMatch match;
    int width, height;
    eng::Rect expected;  // a 200x100 box in the top-right corner, 20 units in
  };
  // Fit takes the smaller of the two ratios. At 800x600 these are 0.625 by width and 0.833 by
  // height, so the box is 125 wide and its left edge lies 125 + 12.5 from the right. At 2560x1080
  // they are 2 and 1.5, so height decides. The last row uses the narrow screen again with Height,
  // to show the larger scale that Fit turns down.
  const Case cases[] = {
      {eng::UiScaleMatch::Fit, 800, 600, {800 - 137.5f, 12.5f, 125, 62.5f}},  // 4:3: by width
      {eng::UiScaleMatch::Fit, 2560, 1080, {2560 - 330, 30, 300, 150}},       // 21:9: by height
      {eng::UiScaleMatch::Height, 800, 600, {800 - 183.33333f, 16.666666f, 166.66667f, 83.333336f}},
  };
  for (const Case& c : cases) {
    eng::UiRect* r = nullptr;
    loadScene("Layout", [&] {
      auto* canvas = ui::makeCanvas("Canvas");
      canvas->match = c.match;
      r = ui::place(*eng::SceneObject::create("W", &canvas->gameObject()),
                    ui::Place::at({1, 0}, {-20, 20}, {200, 100}));
    });
    screen(c.width, c.height);
    expectRect(r->screenRect(), c.expected, std::to_string(c.width) + "x" + std::to_string(c.height));
  }
}

TEST_F(UiTest, UiLayoutNestsAndObjectsWithoutRectTakeTheirParents) {
  eng::UiRect* child = nullptr;
  eng::SceneObject* plain = nullptr;
  eng::SceneObject* outside = nullptr;
  loadScene("Layout", [&] {
    auto* canvas = ui::makeCanvas("Canvas");
    auto* panel = ui::makePanel(canvas, "Panel", ui::Place::center({400, 300}), eng::Color::white());
    // The top half of the panel, 10 units in from each side.
    child = ui::place(*eng::SceneObject::create("Top", &panel->gameObject()),
                      {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 0}});
    plain = eng::SceneObject::create("Plain", &child->gameObject());
    outside = eng::SceneObject::create("Loose");
    ui::place(*outside, ui::Place::at({0, 0}, {5, 5}, {10, 10}));
  });
  screen(1280, 720);
  // The panel covers x 440 to 840 and y 210 to 510. Its top half is 400x150, and the size of -20
  // takes 10 units off each side, giving x = 450 and width 380.
  expectRect(child->screenRect(), {450, 210, 380, 150}, "nested");
  expectRect(eng::uiSpaceOf(*plain).rect, child->screenRect(), "no rect: the parent's");
  screen(1920, 1080);
  expectRect(child->screenRect(), {675, 315, 570, 225}, "nested, scaled");
  // Outside every canvas: the whole screen at one pixel per unit.
  expectRect(outside->getComponent<eng::UiRect>()->screenRect(), {5, 5, 10, 10}, "outside a canvas");
}

TEST_F(UiTest, UiLayoutTransformMovesAndScalesTheRectAndItsChildren) {
  eng::UiRect* box = nullptr;
  eng::UiRect* inner = nullptr;
  loadScene("Layout", [&] {
    auto* canvas = ui::makeCanvas("Canvas");
    box = ui::place(*eng::SceneObject::create("Box", &canvas->gameObject()),
                    ui::Place::at({0, 0}, {20, 30}, {100, 50}));
    inner = ui::place(*eng::SceneObject::create("Inner", &box->gameObject()),
                      ui::Place::at({0, 0}, {10, 10}, {10, 10}));
  });
  screen(1920, 1080);  // 1.5 pixels per unit
  box->transform().localPosition = {10, -10, 99};
  // The offset adds to the placed position: (20 + 10, 30 - 10) units times 1.5 is (45, 30). The z
  // of 99 must have no effect.
  expectRect(box->screenRect(), {45, 30, 150, 75}, "moved by the transform, in units");
  box->transform().localPosition = {};
  box->transform().localScale = {2, 2, 1};  // about the pivot, the top-left corner
  expectRect(box->screenRect(), {30, 45, 300, 150}, "scaled");
  // The parent's scale stretches the child's offset as well as its size: x is (20 + 10 * 2) * 1.5
  // = 60 and the width is 10 * 2 * 1.5 = 30.
  expectRect(inner->screenRect(), {60, 75, 30, 30}, "child of a scaled rect");
  // A zero scale must collapse the child onto the parent's pivot at (30, 45) and yield plain
  // zeros, not NaN.
  box->transform().localScale = {0, 0, 1};
  expectRect(inner->screenRect(), {30, 45, 0, 0}, "scaled to nothing");
}

}  // namespace
}  // namespace gbtest
