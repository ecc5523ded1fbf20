/*
 * Runs the UI system from pointer to picture: which object lies under a point, which gestures
 * become clicks, slider changes or drags, and what ends up in the draw list. Input tests set the
 * pointer for one frame at a time, since presses, releases and movement are found by comparing
 * frames. Handlers count or record what reaches them. Positions in the input tests assume one
 * pixel per unit on a 1280x720 screen, while the draw test sets 1920x1080 to bring in a scale of
 * 1.5.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace gbtest {
namespace {

using eng::Color;
using eng::SceneObject;
using eng::UiDrawKind;
using eng::Vec2;
namespace ui = eng::ui;

// Turns a miss into "(none)", so that a failed check prints names and a miss needs no null test by
// the caller.
std::string nameAt(eng::UiSystem& system, Vec2 p) {
  SceneObject* o = system.hitTest(p);
  return o ? o->name() : "(none)";
}

// ---- hit testing

TEST_F(UiTest, UiHitTestPicksTheTopmostLiveRaycastTarget) {
  eng::UiCanvas* corner = nullptr;
  loadScene("Hits", [&] {
    auto* main = ui::makeCanvas("Main");
    ui::makePanel(main, "Back", ui::Place::fill(), Color::white());
    ui::makePanel(main, "Mid", ui::Place::center({400, 400}), Color::white());
    ui::makePanel(main, "Glass", ui::Place::center({200, 200}), Color::white())->raycastTarget = false;
    ui::makeText(main, "Caption", ui::Place::center({200, 200}), "over the middle");  // labels don't catch
    ui::makePanel(main, "Hidden", ui::Place::center({100, 100}), Color::white())
        ->gameObject()
        .setActive(false);
    // Glass, Caption, Hidden and Off all cover the centre and come after Mid, each ruled out for a
    // different reason. If one of those reasons stopped counting, its name would show up in place
    // of "Mid".
    ui::makePanel(main, "Off", ui::Place::center({50, 50}), Color::white())->setEnabled(false);
    // A canvas later in the hierarchy but with a lower order lies below Main everywhere.
    auto* under = ui::makeCanvas("Under", -1);
    ui::makePanel(under, "UnderAll", ui::Place::fill(), Color::white());
    corner = ui::makeCanvas("Corner", 5);
    ui::makePanel(corner, "CornerBox", ui::Place::at({0, 0}, {0, 0}, {100, 100}), Color::white());
    // It has the highest order but nothing to hit, so it must let the pointer through to the
    // canvases below.
    ui::makeCanvas("Empty", 9);
  });

  // Mid spans x 440 to 840 and y 160 to 560, so this point is inside it and the next one falls
  // through to Back.
  EXPECT_EQ(nameAt(ui(), {640, 360}), "Mid");
  EXPECT_EQ(nameAt(ui(), {300, 100}), "Back");
  EXPECT_EQ(nameAt(ui(), {10, 10}), "CornerBox");
  EXPECT_EQ(nameAt(ui(), {-5, 10}), "(none)");

  // Order is read at the time of the query: with no frame in between, the corner box drops below
  // Main and Back wins.
  corner->sortOrder = -5;
  EXPECT_EQ(nameAt(ui(), {10, 10}), "Back");
  // Disabling just the canvas component takes its whole tree out of hit testing, though the panels
  // in it stay enabled.
  find("Main")->getComponent<eng::UiCanvas>()->setEnabled(false);
  EXPECT_EQ(nameAt(ui(), {640, 360}), "UnderAll");
  find("Under")->setActive(false);
  EXPECT_EQ(nameAt(ui(), {640, 360}), "(none)");
}

// ---- clicks through the pointer

struct Gesture {
  const char* name;
  // Each entry is one frame, so a press or release is a change of the flag from one entry to the
  // next.
  std::vector<std::pair<Vec2, bool>> frames;  // pointer position and button state per frame
  // Clicks expected on Play; the Other button must get none in any row.
  int clicks;
};

TEST_F(UiTest, UiPointerClickNeedsPressAndReleaseOverTheSameButton) {
  // Play covers x 490 to 790 and y 310 to 410. Other has the same size 240 units lower, from y 550
  // to 650.
  const Vec2 on{640, 360}, onLabel{600, 360}, off{100, 100}, other{640, 600};
  // Only where the press and the release happen counts, so straying off and coming back still
  // clicks.
  const Gesture gestures[] = {
      {"press and release", {{on, true}, {on, false}}, 1},
      {"held for frames, released on the label",
       {{on, true}, {on, true}, {onLabel, true}, {onLabel, false}},
       1},
      {"left and came back", {{on, true}, {off, true}, {on, true}, {on, false}}, 1},
      {"released off the button", {{on, true}, {off, false}}, 0},
      {"released on another button", {{on, true}, {other, false}}, 0},
      {"pressed off, released on", {{off, true}, {on, false}}, 0},
      {"never released", {{on, true}, {on, true}}, 0},
  };
  for (const Gesture& g : gestures) {
    int clicks = 0, otherClicks = 0;
    loadScene("Menu", [&] {
      auto* canvas = ui::makeCanvas("Canvas");
      ui::makeButton(canvas, "Play", ui::Place::center({300, 100}), "PLAY")->onClick.addListener([&] {
        ++clicks;
      });
      ui::makeButton(canvas, "Other", ui::Place::center({300, 100}, {0, 240}), "OTHER")
          ->onClick.addListener([&] { ++otherClicks; });
    });
    // Starts each case with the button up, so that a first entry with the button down is seen as a
    // new press.
    pointerFrame(off, false);
    for (auto [p, down] : g.frames) pointerFrame(p, down);
    // Ends a gesture still held, as in the last row. This release is off the button, so it adds no
    // click, and nothing carries over into the next case.
    pointerFrame(off, false);
    EXPECT_EQ(clicks, g.clicks) << g.name;
    EXPECT_EQ(otherClicks, 0) << g.name;
  }
}

TEST_F(UiTest, UiPointerClickRefusedWhenTheButtonChangesOrInputIsBlocked) {
  int clicks = 0;
  eng::UiButton* play = nullptr;
  loadScene("Menu", [&] {
    auto* canvas = ui::makeCanvas("Canvas");
    play = ui::makeButton(canvas, "Play", ui::Place::center({300, 100}), "PLAY");
    play->onClick.addListener([&] { ++clicks; });
  });
  const Vec2 on{640, 360};
  // The callback runs after the press frame has been handled and before the release frame, which
  // is where a change could wrongly let a click through.
  auto tap = [&](const std::function<void()>& betweenPressAndRelease) {
    pointerFrame(on, true);
    betweenPressAndRelease();
    pointerFrame(on, false);
  };

  tap([&] { play->interactable = false; });
  EXPECT_EQ(clicks, 0) << "made non-interactable while held";
  // The button is still non-interactable from the tap before, so here the press itself has to be
  // refused.
  tap([] {});
  EXPECT_EQ(clicks, 0) << "pressed while non-interactable";
  play->interactable = true;

  tap([&] { play->gameObject().setActive(false); });
  EXPECT_EQ(clicks, 0) << "hidden while held";
  play->gameObject().setActive(true);

  ui().inputBlockedReason = "a full-screen ad is up";
  tap([] {});
  EXPECT_EQ(clicks, 0) << "blocked";
  // The block set above still holds during the press and is lifted before the release, which alone
  // must not make a click.
  tap([&] { ui().inputBlockedReason.clear(); });
  EXPECT_EQ(clicks, 0) << "pressed while blocked, released after";
  pointerFrame(on, true);
  ui().inputBlockedReason = "a full-screen ad is up";
  // Runs one blocked frame with the pointer still held. The block is gone again by the release, so
  // a check made only at the press and the release would miss it.
  step();
  ui().inputBlockedReason.clear();
  pointerFrame(on, false);
  EXPECT_EQ(clicks, 0) << "blocked in the middle of the gesture";

  // Shows that the refusals left nothing stuck, and that the zeros above did not come from a
  // button that never works.
  tap([] {});
  EXPECT_EQ(clicks, 1) << "a plain tap still works";
}

TEST_F(UiTest, UiPointerClickHandlerExceptionIsLoggedAndTheFrameGoesOn) {
  int after = 0;
  loadScene("Menu", [&] {
    auto* canvas = ui::makeCanvas("Canvas");
    auto* b = ui::makeButton(canvas, "Play", ui::Place::center({300, 100}), "PLAY");
    // Added first, so it throws before the counting listener gets its turn.
    b->onClick.addListener([] { throw std::runtime_error("handler broke"); });
    b->onClick.addListener([&] { ++after; });
  });
  pointerFrame({640, 360}, true);
  pointerFrame({640, 360}, false);
  EXPECT_TRUE(log.contains("Exception in onClick of 'Canvas/Play': handler broke"));
  EXPECT_EQ(after, 0);  // the event stops at the exception, the frame does not
  // A further frame must run normally after the exception.
  step();
}

// ---- sliders and drags through the pointer

TEST_F(UiTest, UiPointerSliderFollowsThePointerAcrossItsRect) {
  eng::UiSlider* s = nullptr;
  std::vector<float> events;
  loadScene("Settings", [&] {
    auto* canvas = ui::makeCanvas("Canvas");
    // It starts at 1, the top of its range, so the first press is a real change and fires an
    // event.
    s = ui::makeSlider(canvas, "Volume", ui::Place::center({400, 40}), 0, 1, 1);  // x from 440 to 840
    s->onValueChanged.addListener([&](float v) { events.push_back(v); });
  });
  // The value is the share of the width left of the pointer: (540 - 440) / 400 = 0.25.
  pointerFrame({540, 360}, true);
  EXPECT_FLOAT_EQ(s->value(), 0.25f) << "a press sets the value at once";
  pointerFrame({740, 370}, true);
  EXPECT_FLOAT_EQ(s->value(), 0.75f);
  pointerFrame({2000, 700}, true);  // far off the slider, still dragging it
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  pointerFrame({2000, 700}, false);
  // Three events for four frames: the release at an unchanged position adds none.
  EXPECT_EQ(events, (std::vector<float>{0.25f, 0.75f, 1.0f}));

  // If it still reacted, the press at 440 would set 0 and the move to 500 would set 0.15.
  s->interactable = false;
  pointerFrame({440, 360}, true);
  pointerFrame({500, 360}, true);
  pointerFrame({500, 360}, false);
  EXPECT_FLOAT_EQ(s->value(), 1.0f) << "not interactable";
}

TEST_F(UiTest, UiPointerDragReachesOnDragHooksWithTheDelta) {
  DragProbe* probe = nullptr;
  DragProbe* broken = nullptr;
  loadScene("Garage", [&] {
    auto* canvas = ui::makeCanvas("Canvas");
    auto* turntable =
        ui::makePanel(canvas, "Turntable", ui::Place::at({0, 0}, {0, 0}, {600, 720}), Color::clear());
    // Both probes sit on the same object, so one drag must reach each of them, and the one that
    // throws must not spoil the other's record.
    probe = turntable->gameObject().addComponent<DragProbe>();
    broken = turntable->gameObject().addComponent<DragProbe>();
    broken->throws = true;
    ui::makePanel(turntable, "Decor", ui::Place::center({100, 100}),
                  Color::white());  // no handler of its own
  });
  pointerFrame({300, 360}, true);  // on Decor: the drag goes to the nearest handler up
  pointerFrame({330, 360}, true);
  pointerFrame({330, 360}, true);  // no movement, no event
  pointerFrame({340, 365}, true);
  pointerFrame({340, 365}, false);
  pointerFrame({400, 365}, false);  // moving while up is no drag

  // Neither the press, the frame without movement nor the release is an event, which leaves the
  // moves to (330, 360) and (340, 365). Each delta is taken from the frame before, not from the
  // press.
  ASSERT_EQ(probe->events.size(), 2u);
  EXPECT_EQ(probe->events[0].delta, (Vec2{30, 0}));
  EXPECT_EQ(probe->events[0].position, (Vec2{330, 360}));
  EXPECT_EQ(probe->events[1].delta, (Vec2{10, 5}));
  // The probe stores an event before throwing, so 2 shows that it was called again after its first
  // exception.
  EXPECT_EQ(broken->events.size(), 2u);
  EXPECT_TRUE(log.contains("Exception in onDrag of 'Canvas/Turntable': boom"));

  probe->setEnabled(false);
  pointerFrame({300, 360}, true);
  pointerFrame({320, 360}, true);
  pointerFrame({320, 360}, false);
  EXPECT_EQ(probe->events.size(), 2u) << "a disabled hook gets nothing";
}

// ---- draw list

class RecordingRenderer final : public eng::UiRenderer {
 public:
  int frames = 0;
  size_t lastCount = 0;
  void draw(const std::vector<eng::UiDrawItem>& items) override {
    ++frames;
    lastCount = items.size();
  }
};

TEST_F(UiTest, UiDrawListFollowsCanvasAndHierarchyOrderWithDisabledTint) {
  // The UI system takes ownership, so a plain pointer is kept for reading the counters. It is
  // installed before the scene loads, so the count of 1 below also shows that loading and resizing
  // draw nothing by themselves.
  auto owned = std::make_unique<RecordingRenderer>();
  RecordingRenderer* renderer = owned.get();
  ui().setRenderer(std::move(owned));
  loadScene("Draw", [&] {
    auto* b = ui::makeCanvas("B", 1);
    ui::makePanel(b, "B1", ui::Place::fill(), Color::white());
    auto* a = ui::makeCanvas("A", 0);
    ui::makePanel(a, "A1", ui::Place::fill(), {1, 0, 0, 1});
    auto* locked = ui::makeButton(a, "A2", ui::Place::center({200, 80}), "LOCKED");
    // Disables the button while its caption is black and its child green, so that the tint can be
    // told apart on three different colours.
    locked->interactable = false;
    locked->gameObject().getComponentInChildren<eng::UiText>()->color = Color::black();
    ui::makePanel(locked, "Marker", ui::Place::fill(), {0, 1, 0, 1});
    ui::makeSlider(a, "A3", ui::Place::center({400, 40}), 0, 4, 1);
    ui::makeText(a, "A4", ui::Place::center({400, 100}), "Hello\nWorld", 20, Color::white(),
                 eng::UiHAlign::Right, eng::UiVAlign::Bottom)
        ->bold = true;
    ui::makePanel(a, "A5", ui::Place::fill(), Color::white())->gameObject().setActive(false);
    ui::makePanel(a, "A6", ui::Place::fill(), Color::white())->setEnabled(false);
    auto* c = ui::makeCanvas("C", 1);
    ui::makePanel(c, "C1", ui::Place::fill(), Color::white());
    // Has no canvas above it and so must not be drawn.
    ui::makePanel(nullptr, "NoCanvas", ui::Place::fill(), Color::white());
  });
  screen(1920, 1080);
  step();

  const auto& items = ui().drawList();
  std::vector<std::string> order;
  for (const auto& item : items) order.push_back(item.object->name());
  // Canvas A is made after B but has the lower order, so it comes first. B and C share order 1 and
  // keep their hierarchy order. Within a canvas a parent comes before its children, and A5, A6 and
  // NoCanvas are absent.
  EXPECT_EQ(order, (std::vector<std::string>{"A1", "A2", "Text", "Marker", "A3", "A4", "B1", "C1"}));
  EXPECT_EQ(renderer->frames, 1);
  EXPECT_EQ(renderer->lastCount, items.size());
  ASSERT_EQ(items.size(), 8u);

  const eng::Color tint = find("A/A2")->getComponent<eng::UiButton>()->disabledTint;
  EXPECT_EQ(items[0].color, (Color{1, 0, 0, 1})) << "untinted";
  EXPECT_EQ(items[1].color, tint) << "white times the tint";
  // Colours multiply channel by channel: black stays black and takes only the tint's alpha, and
  // the green marker keeps only the tint's green and alpha.
  EXPECT_EQ(items[2].color, (Color{0, 0, 0, tint.a})) << "the caption is tinted too";
  EXPECT_EQ(items[3].color, (Color{0, tint.g, 0, tint.a})) << "and what lies below the button";
  // At 1.5 pixels per unit the 200x80 button is 300x120, centred on (960, 540).
  EXPECT_EQ(items[1].rect, (eng::Rect{810, 480, 300, 120}));

  EXPECT_EQ(items[4].kind, UiDrawKind::Slider);
  // Value 1 in the range 0 to 4 fills a quarter.
  EXPECT_FLOAT_EQ(items[4].fill, 0.25f);
  EXPECT_EQ(items[5].kind, UiDrawKind::Text);
  EXPECT_EQ(items[5].text, "Hello\nWorld");
  EXPECT_FLOAT_EQ(items[5].fontSize, 30) << "20 units at 1.5 pixels per unit";
  EXPECT_EQ(items[5].hAlign, eng::UiHAlign::Right);
  EXPECT_EQ(items[5].vAlign, eng::UiVAlign::Bottom);
  EXPECT_TRUE(items[5].bold);

  find("A/A2")->getComponent<eng::UiButton>()->interactable = true;
  // The list is made during a frame, so the change shows only after another step.
  step();
  EXPECT_EQ(ui().drawList()[1].color, Color::white()) << "tint gone once interactable";
  EXPECT_EQ(renderer->frames, 2);
}

}  // namespace
}  // namespace gbtest
