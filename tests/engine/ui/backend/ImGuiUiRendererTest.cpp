// The retained UI and the immediate-mode GUI pass as the window draws them: read back from the
// presented frame of a real window.
#include "engine/ui/backend/ImGuiUiRenderer.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/platform/backend/WindowTestFixture.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiBuild.h"

namespace gbtest {
namespace {

using eng::Color;
using eng::Rect;
using eng::UiHAlign;
using eng::UiVAlign;
namespace ui = eng::ui;

constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};
constexpr Color kGold{1, 0.8f, 0.2f, 1};

class UiDrawTest : public WindowTest {
 protected:
  // Builds a scene under a canvas whose reference units are the window's pixels, then draws a frame.
  void show(std::function<void(eng::UiCanvas*)> build) {
    loadScene("Ui" + std::to_string(scenes_++), [&] {
      auto* canvas = ui::makeCanvas("Canvas");
      canvas->referenceResolution = {kW, kH};
      build(canvas);
    });
    frame();
  }
  // A rect at a top-left corner, in pixels.
  static ui::Place box(float x, float y, float w, float h) { return ui::Place::at({0, 0}, {x, y}, {w, h}); }

 private:
  int scenes_ = 0;
};

TEST_F(UiDrawTest, ImagesFillTheirRectsInDrawOrder) {
  show([](eng::UiCanvas* canvas) {
    ui::makePanel(canvas, "Red", box(100, 50, 200, 100), kRed);
    ui::makePanel(canvas, "Blue", box(250, 100, 100, 100), kBlue);  // later: on top
    ui::makePanel(canvas, "Glass", box(400, 50, 100, 100), {1, 1, 1, 0.5f});
    ui::makePanel(canvas, "Clear", box(100, 50, 50, 50), Color::clear());
  });
  EXPECT_TRUE(near(at(150, 75), toRgb(kRed)));  // under the clear image
  EXPECT_TRUE(near(at(100, 50), toRgb(kRed)));  // the rect's first pixel...
  EXPECT_EQ(at(99, 49), (Rgb{0, 0, 0}));        // ...and just outside it
  EXPECT_TRUE(near(at(299, 149), toRgb(kBlue)));
  EXPECT_TRUE(near(at(275, 125), toRgb(kBlue)));
  EXPECT_TRUE(near(at(450, 100), (Rgb{128, 128, 128})));  // half white over black
  EXPECT_EQ(at(600, 300), (Rgb{0, 0, 0}));
}

struct AlignCase {
  UiHAlign h;
  UiVAlign v;
};

TEST_F(UiDrawTest, TextDrawsItsColourInsideItsRectAsAligned) {
  const Rect r{100, 80, 400, 200};
  const AlignCase cases[] = {{UiHAlign::Left, UiVAlign::Top},
                             {UiHAlign::Center, UiVAlign::Middle},
                             {UiHAlign::Right, UiVAlign::Bottom},
                             {UiHAlign::Center, UiVAlign::Top}};
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "h " << static_cast<int>(c.h) << " v " << static_cast<int>(c.v));
    show([&](eng::UiCanvas* canvas) {
      ui::makeText(canvas, "Label", box(r.x, r.y, r.width, r.height), "Hello", 40, kGold, c.h, c.v);
    });
    const Capture shot = capture();
    const PixelBox lit = boxOf(shot, [](Rgb p) { return p.r > 60; });
    ASSERT_GT(lit.count, 100);
    EXPECT_GT(boxOf(shot, [](Rgb p) { return near(p, toRgb(kGold), 3); }).count, 50);  // solid glyph cores
    EXPECT_LT(lit.count, lit.width() * lit.height() * 7 / 10) << "glyph shapes, not filled cells";
    EXPECT_GE(lit.x0, r.x);
    EXPECT_LE(lit.x1, r.x + r.width);
    EXPECT_GE(lit.y0, r.y);
    EXPECT_LE(lit.y1, r.y + r.height);
    EXPECT_GT(lit.width(), 80);  // five letters at 40 px
    EXPECT_LT(lit.width(), 140);
    const float cx = (lit.x0 + lit.x1) / 2.0f, cy = (lit.y0 + lit.y1) / 2.0f;
    switch (c.h) {
      case UiHAlign::Left:
        EXPECT_LT(lit.x0 - r.x, 6);
        break;
      case UiHAlign::Center:
        EXPECT_NEAR(cx, r.x + r.width / 2, 4);
        break;
      case UiHAlign::Right:
        EXPECT_LT(r.x + r.width - lit.x1, 6);
        break;
    }
    switch (c.v) {  // a line is its font size high: room above capitals, below the baseline
      case UiVAlign::Top:
        EXPECT_LT(lit.y0 - r.y, 14);
        break;
      case UiVAlign::Middle:
        EXPECT_NEAR(cy, r.y + r.height / 2, 6);
        break;
      case UiVAlign::Bottom:
        EXPECT_LT(r.y + r.height - lit.y1, 14);
        break;
    }
  }
}

TEST_F(UiDrawTest, TextBreaksAtNewlinesWrapsAtTheRectAndScalesWithItsSize) {
  auto litOf = [&](const char* text, float size, float width) {
    show([&](eng::UiCanvas* canvas) {
      ui::makeText(canvas, "Label", box(20, 20, width, 320), text, size, Color::white(), UiHAlign::Left,
                   UiVAlign::Top);
    });
    return boxOf(capture(), [](Rgb p) { return p.r > 100; });
  };
  const PixelBox one = litOf("HHH", 30, 600);
  const PixelBox three = litOf("HHH\nHHH\nHHH", 30, 600);
  EXPECT_EQ(three.width(), one.width());
  EXPECT_NEAR(three.height(), one.height() + 2 * 30, 2);  // lines 30 px apart

  const PixelBox wrapped = litOf("one two three four five six seven", 30, 200);
  EXPECT_LE(wrapped.x1, 20 + 200);
  EXPECT_GE(wrapped.height(), 2 * 30 + 10);                           // three lines at least
  const PixelBox longWord = litOf("Incomprehensibilities", 30, 100);  // a word keeps its line
  EXPECT_GT(longWord.width(), 100);
  EXPECT_LT(longWord.height(), 30);

  const PixelBox small = litOf("H", 20, 600);
  const PixelBox big = litOf("H", 60, 600);
  EXPECT_NEAR(static_cast<float>(big.height()) / small.height(), 3.0f, 0.35f);
}

TEST_F(UiDrawTest, ADisabledButtonIsDrawnTinted) {
  show([](eng::UiCanvas* canvas) {
    ui::makeButton(canvas, "On", box(100, 100, 200, 80), "ON");
    ui::makeButton(canvas, "Off", box(340, 100, 200, 80), "OFF")->interactable = false;
  });
  const Rgb on = at(105, 105), off = at(345, 105);  // a corner of each face, clear of the label
  EXPECT_EQ(on, (Rgb{255, 255, 255}));
  EXPECT_NE(on, off);
  EXPECT_TRUE(near(off, (Rgb{99, 99, 99}), 3)) << off;  // white × 0.78 at half alpha over black
}

TEST_F(UiDrawTest, ASliderShowsTrackFillAndHandleAtItsValue) {
  eng::UiSlider* slider = nullptr;
  show([&](eng::UiCanvas* canvas) {
    slider = ui::makeSlider(canvas, "Volume", box(100, 200, 400, 40), 0, 1, 0.25f);
    slider->trackColor = kBlue;
    slider->fillColor = kGold;
    slider->handleColor = kRed;
  });
  const int y = 220;
  EXPECT_TRUE(near(at(120, y), toRgb(kGold)));  // filled up to the value
  EXPECT_TRUE(near(at(200, y), toRgb(kRed)));   // the handle at 25% of the width
  EXPECT_TRUE(near(at(400, y), toRgb(kBlue)));  // the rest of the track
  EXPECT_EQ(at(400, 203), (Rgb{0, 0, 0}));      // the track is thinner than the rect

  slider->setValue(0.75f);
  frame();
  EXPECT_TRUE(near(at(400, y), toRgb(kRed)));
  EXPECT_TRUE(near(at(250, y), toRgb(kGold)));
}

// Draws a box over the red panel and a button over the retained one, every frame.
class GuiProbe final : public eng::Component {
 public:
  void onGui() override {
    eng::Gui::box({120, 60, 60, 40}, {0.1f, 0.9f, 0.2f, 1});
    eng::Gui::label({320, 20, 300, 40}, "Overlay", 30, kGold);
    if (eng::Gui::button({420, 220, 100, 60}, "X")) ++clicks;
  }
  int clicks = 0;
};

TEST_F(UiDrawTest, TheGuiPassDrawsAboveTheUiAndTakesItsOwnClicks) {
  int uiClicks = 0;
  GuiProbe* probe = nullptr;
  show([&](eng::UiCanvas* canvas) {
    ui::makePanel(canvas, "Red", box(100, 50, 200, 100), kRed);
    ui::makePanel(canvas, "Under", box(300, 0, 340, 80), kBlue);
    auto* button = ui::makeButton(canvas, "Button", box(400, 200, 200, 100), "");
    button->onClick.addListener([&] { ++uiClicks; });
    probe = canvas->gameObject().addComponent<GuiProbe>();
  });
  frame();  // the probe started in the frame after it was made
  EXPECT_TRUE(near(at(150, 80), (Rgb{26, 230, 51})));
  EXPECT_TRUE(near(at(110, 55), toRgb(kRed)));
  const PixelBox label = boxOf(capture(), [](Rgb p) { return p.r > 150 && p.g > 100 && p.b < 150; });
  EXPECT_GT(label.count, 100);  // gold glyphs over the blue panel
  EXPECT_GE(label.x0, 320);
  EXPECT_LE(label.y1, 60);

  // A click on the GUI button is the GUI's: the retained button under it sees nothing.
  window->injectPointer(470, 250, true);
  frame();
  window->injectPointer(470, 250, false);
  frame(2);
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_EQ(uiClicks, 0);
  // Beside the GUI button, the retained one takes the click.
  window->injectPointer(560, 290, true);
  frame();
  window->injectPointer(560, 290, false);
  frame(2);
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_EQ(uiClicks, 1);
}

}  // namespace
}  // namespace gbtest
