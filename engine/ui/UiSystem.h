#pragma once
// The UI of a Runtime: finds the canvases of the loaded scenes, hit-tests them, routes the
// InputSystem's pointer to buttons, sliders and onDrag hooks, and rebuilds the draw list that a
// UiRenderer draws. Installed after the InputSystem, so that its beginFrame sees this frame's
// pointer.
//
// Draw order: canvases by ascending sortOrder (equal orders: active scene before the scene of
// objects that survive loads, then hierarchy order); within a canvas, parents before children,
// siblings in order, and on one object its images, texts and sliders in component order. A
// widget is drawn while its component is enabled, its object is active in the hierarchy and its
// canvas component is enabled. Objects outside every canvas are neither drawn nor hit.
//
// Pointer gestures (one pointer; all routing happens in beginFrame, in the frame's input phase):
//  - press: the topmost raycast target under the pointer is hit; the nearest button from its
//    object up is pressed, and the nearest slider or object with an onDrag hook from there up
//    becomes the drag target (a slider takes the pointer's value at once);
//  - held and moved: the slider follows the pointer's x, or every enabled onDrag hook on the drag
//    target's object gets a PointerEvent with the movement since the previous frame;
//  - release: a click when the topmost button under the pointer is the pressed one and it is
//    still active and interactable.
// While inputBlockedReason is set no gesture starts and one under way is dropped, except on the
// trees of canvases marked exemptFromInputBlock: the pointer then hits only their widgets.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/UiRenderer.h"

namespace eng {

class Component;
class SceneObject;
class UiButton;
class UiCanvas;
class UiSlider;
struct PointerEvent;
struct UiSpace;

// The outcome of a UI action or query: ok, or an error that says why not.
struct UiResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
  static UiResult success() { return {}; }
  static UiResult failure(std::string why) { return {false, std::move(why)}; }
};

template <class T>
struct UiValue : UiResult {
  T value{};
};

class UiSystem final : public System {
 public:
  UiSystem();
  ~UiSystem() override;
  // The front-end's renderer (default: draws nothing). Kept across a simulated restart.
  void setRenderer(std::unique_ptr<UiRenderer> renderer);

  // When not empty (say, a full-screen ad is up), the UI takes no pointer input and the headless
  // actions fail, naming this reason (canvases exempt from the block excepted). Cleared by a
  // simulated restart.
  std::string inputBlockedReason;

  // The object of the topmost active raycast target at a screen point (pixels), or nullptr.
  SceneObject* hitTest(Vec2 screenPoint);
  // The list of the last drawing phase.
  const std::vector<UiDrawItem>& drawList() const { return drawList_; }
  // A list for the state of this moment (what the next drawing phase would draw).
  std::vector<UiDrawItem> buildDrawList();

  // The actions behind the pointer and the headless driver, each refused with the reason when
  // input is blocked, the object is not active in the hierarchy or being destroyed, or the
  // widget is disabled or not interactable. Handlers run under the World's exception guard.
  UiResult click(UiButton& button);
  UiResult setSlider(UiSlider& slider, float value);
  // A drag of dx pixels across the object: a slider on it moves by dx relative to its rect's
  // width; otherwise its enabled onDrag hooks get one event from the rect's centre, moved by dx.
  UiResult drag(SceneObject& object, float dx);

  // Why the object cannot take input now ("" when it can): blocked input (unless its canvas is
  // exempt from the block), or one of whyInactive's reasons.
  std::string unavailable(const SceneObject& object) const;
  // "" for an object that is active in the hierarchy and not being destroyed; else why not
  // (naming the hidden object nearest the root).
  static std::string whyInactive(const SceneObject& object);

  void beginFrame() override;
  void drawUi() override;
  void reset() override;

  // Canvases announce themselves when they wake and leave when destroyed, so a frame's UI walk
  // visits only their trees, not every object of the loaded scenes.
  void addCanvas(UiCanvas* canvas);
  void removeCanvas(UiCanvas* canvas);

 private:
  struct Widget {
    Component* graphic;
    UiDrawKind kind;
    Rect rect;
    Vec2 scale;
    const Color* tint;  // null: untinted
    bool raycastTarget;
    bool exempt;   // its canvas is exempt from the input block
    bool overlay;  // its canvas draws above the immediate-mode GUI pass
  };
  void collect(std::vector<Widget>& out);
  void fillDrawList(std::vector<UiDrawItem>& items);
  void visit(SceneObject& object, const UiSpace& parent, const Color* tint, bool treeRoot,
             std::vector<Widget>& out);
  SceneObject* hitTest(Vec2 screenPoint, bool exemptOnly);
  void press(Vec2 p, bool exemptOnly);
  void move(Vec2 p, Vec2 delta);
  void release(Vec2 p, bool exemptOnly);
  void cancelGesture();
  void sliderFromPointer(UiSlider& slider, Vec2 p);
  void sendDrag(SceneObject& target, const PointerEvent& event);

  std::unique_ptr<UiRenderer> renderer_;
  std::vector<UiDrawItem> drawList_;
  std::vector<Widget> widgets_;  // scratch of collect(), kept for its storage
  std::vector<UiCanvas*> canvases_;
  bool wasDown_ = false;
  Vec2 lastPointer_;
  Ref<UiButton> pressed_;
  Ref<SceneObject> dragTarget_;
};

}  // namespace eng
