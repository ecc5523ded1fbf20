/*
 * Turns the registered canvases into a flat list of widgets, bottom one first, and uses that one
 * list both to draw and to find what lies under the pointer. collect sorts the canvases and visit
 * walks each tree, passing rect, scale and tint down to the children. beginFrame compares the
 * pointer with the previous frame's and calls press, move or release, which share pressed_ and
 * dragTarget_ as the state of the gesture. The list holds raw pointers into components, so it is
 * rebuilt for each use and emptied afterwards.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cassert>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace eng {
namespace {

Color tinted(Color c, const Color* tint) {
  return tint ? Color{c.r * tint->r, c.g * tint->g, c.b * tint->b, c.a * tint->a} : c;
}

bool live(const SceneObject* o) { return o && o->activeInHierarchy() && !o->destroying(); }

// The UI components are final: an exact type test finds them without a cast per candidate type.
template <class T>
bool is(const Component& c) {
  static_assert(std::is_final_v<T>, "is<T> needs a final component type");
  return typeid(c) == typeid(T);
}

// The nearest enabled T from object up its parents.
template <class T>
T* nearestUp(SceneObject* object) {
  // Disabled components are passed over, so the search goes on to an enabled one further up.
  for (SceneObject* o = object; o; o = o->parent())
    for (T* t : o->getComponents<T>())
      if (t->enabled()) return t;
  return nullptr;
}

bool takesDrag(const SceneObject& o) {
  for (const auto& c : o.components())
    if (c->enabled() && (c->hooks() & kHookDrag)) return true;
  return false;
}

UiSlider* enabledSlider(const SceneObject& o) {
  for (UiSlider* s : o.getComponents<UiSlider>())
    if (s->enabled()) return s;
  return nullptr;
}

// Whether the object's UI tree belongs to a canvas exempt from the input block (the nearest
// canvas from the object up: a canvas below another starts a tree of its own).
bool exemptFromBlock(const SceneObject* object) {
  // The canvas counts here even when its component is disabled, as it does in visit, so both agree
  // on which tree an object belongs to.
  for (const SceneObject* o = object; o; o = o->parent())
    if (const auto* canvas = o->getComponent<UiCanvas>()) return canvas->exemptFromInputBlock;
  return false;
}

// The nearest object from object up that carries an enabled slider or onDrag hook.
SceneObject* dragTargetUp(SceneObject* object) {
  for (SceneObject* o = object; o; o = o->parent())
    if (enabledSlider(*o) || takesDrag(*o)) return o;
  return nullptr;
}

}  // namespace

// Starts with a renderer that draws nothing because drawUi calls renderer_ without a null check.
UiSystem::UiSystem() : renderer_(std::make_unique<NullUiRenderer>()) {}
UiSystem::~UiSystem() = default;

void UiSystem::setRenderer(std::unique_ptr<UiRenderer> renderer) {
  assert(renderer && "setRenderer needs a renderer (NullUiRenderer draws nothing)");
  renderer_ = std::move(renderer);
}

// ---- widgets in draw order

void UiSystem::addCanvas(UiCanvas* canvas) {
  // Registering a canvas twice has no effect; a duplicate entry would list its whole tree twice.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::removeCanvas(UiCanvas* canvas) { std::erase(canvases_, canvas); }

namespace {

// Where an object stands in the loaded scenes' hierarchy: the scene's index, then the sibling
// index at each level from its root; comparing keys compares hierarchy order.
std::vector<size_t> hierarchyKey(SceneObject& object, const std::vector<Scene*>& scenes) {
  // Built from the object upwards, then reversed. For child 2 of root 1 in scene 0 the pushes are
  // 2, 1, 0 and the key is {0, 1, 2}. A vector that is a prefix of another compares as smaller, so
  // a canvas at {0, 1} comes before one nested below it.
  std::vector<size_t> key;
  SceneObject* o = &object;
  while (SceneObject* parent = o->parent()) {
    const auto& kids = parent->children();
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i].get() == o) key.push_back(i);
    o = parent;
  }
  for (size_t s = 0; s < scenes.size(); ++s)
    for (size_t i = 0; i < scenes[s]->roots().size(); ++i)
      if (scenes[s]->roots()[i].get() == o) {
        key.push_back(i);
        key.push_back(s);
      }
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

void UiSystem::collect(std::vector<Widget>& out) {
  std::vector<std::pair<std::vector<size_t>, UiCanvas*>> drawn;
  std::vector<Scene*> scenes;
  for (UiCanvas* c : canvases_) {
    if (!c->enabled() || !live(&c->gameObject())) continue;
    // Fetched at the first canvas that will be drawn, so a frame without one does not ask the
    // world for its scenes.
    if (scenes.empty()) scenes = Runtime::current().world().loadedScenes();
    drawn.emplace_back(hierarchyKey(c->gameObject(), scenes), c);
  }
  std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
    if (a.second->sortOrder != b.second->sortOrder) return a.second->sortOrder < b.second->sortOrder;
    return a.first < b.first;
  });
  // Each canvas starts with a fresh space and no tint, so a nested canvas does not take on the
  // disabled tint of a button above it in the hierarchy.
  for (auto& [key, c] : drawn) visit(c->gameObject(), UiSpace{}, nullptr, true, out);
}

void UiSystem::visit(SceneObject& object, const UiSpace& parent, const Color* tint, bool treeRoot,
                     std::vector<Widget>& out) {
  if (!live(&object)) return;
  const UiCanvas* canvas = nullptr;
  const UiRect* rect = nullptr;
  // This pass finishes before any widget is added because the tint must also reach an image that
  // stands before its button in component order. A tint found here replaces the inherited one
  // rather than multiplying with it, so the innermost non-interactable control decides. The
  // pointer refers to the component's own field and is valid only as long as that component.
  for (const auto& owned : object.components()) {
    const Component& c = *owned;
    if (is<UiCanvas>(c)) {
      if (!canvas) canvas = static_cast<const UiCanvas*>(&c);
    } else if (is<UiRect>(c)) {
      if (!rect) rect = static_cast<const UiRect*>(&c);
    } else if (is<UiButton>(c)) {
      if (const auto& b = static_cast<const UiButton&>(c); !b.interactable) tint = &b.disabledTint;
    } else if (is<UiSlider>(c)) {
      if (const auto& s = static_cast<const UiSlider&>(c); !s.interactable) tint = &s.disabledTint;
    }
  }
  // collect visits a nested canvas on its own, at the place its sortOrder gives it. Walking on
  // here would add its widgets a second time, or show them although that canvas is disabled.
  if (canvas && !treeRoot) return;  // a tree of its own
  const UiSpace space = uiSpaceIn(object, canvas, rect, parent);
  const bool exempt = space.canvas && space.canvas->exemptFromInputBlock;
  const bool overlay = space.canvas && space.canvas->overlay;

  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    if (!c->enabled() || c->destroying()) continue;
    if (is<UiImage>(*c))
      out.push_back({c, UiDrawKind::Image, space.rect, space.scale, tint,
                     static_cast<UiImage*>(c)->raycastTarget, exempt, overlay});
    else if (is<UiText>(*c))
      out.push_back({c, UiDrawKind::Text, space.rect, space.scale, tint,
                     static_cast<UiText*>(c)->raycastTarget, exempt, overlay});
    else if (is<UiSlider>(*c))
      out.push_back({c, UiDrawKind::Slider, space.rect, space.scale, tint, true, exempt, overlay});
  }
  // Children follow the object's own widgets, which puts them above it when drawn and ahead of it
  // in hitTest's backward search.
  for (size_t i = 0; i < object.children().size(); ++i) visit(*object.children()[i], space, tint, false, out);
}

SceneObject* UiSystem::hitTest(Vec2 p) { return hitTest(p, false); }

SceneObject* UiSystem::hitTest(Vec2 p, bool exemptOnly) {
  widgets_.clear();
  collect(widgets_);
  SceneObject* hit = nullptr;
  // Walks backwards because the last widget in the list is drawn on top. A widget that is not a
  // raycast target, or not exempt when exemptOnly is set, lets the pointer through to those
  // beneath it.
  for (auto it = widgets_.rbegin(); it != widgets_.rend() && !hit; ++it)
    if (it->raycastTarget && (it->exempt || !exemptOnly) && it->rect.contains(p))
      hit = &it->graphic->gameObject();
  widgets_.clear();
  return hit;
}

std::vector<UiDrawItem> UiSystem::buildDrawList() {
  std::vector<UiDrawItem> items;
  fillDrawList(items);
  return items;
}

void UiSystem::fillDrawList(std::vector<UiDrawItem>& items) {
  widgets_.clear();
  collect(widgets_);
  items.resize(widgets_.size());  // items kept from the last frame keep their strings' storage
  for (size_t i = 0; i < widgets_.size(); ++i) {
    const Widget& w = widgets_[i];
    UiDrawItem& item = items[i];
    item.kind = w.kind;
    item.object = &w.graphic->gameObject();
    item.rect = w.rect;
    item.overlay = w.overlay;
    // A reused slot may have held another kind of widget last frame, so fields that the switch
    // below may not set are cleared. Alignment, bold and the slider colours can stay stale, as
    // they belong to one kind that sets them itself.
    item.sprite.clear();
    item.text.clear();
    item.fontSize = 0;
    item.fill = 0;
    switch (w.kind) {
      case UiDrawKind::Image: {
        const auto* img = static_cast<const UiImage*>(w.graphic);
        item.color = tinted(img->color, w.tint);
        item.sprite = img->sprite;
        break;
      }
      case UiDrawKind::Text: {
        const auto* txt = static_cast<const UiText*>(w.graphic);
        item.color = tinted(txt->color, w.tint);
        item.text = txt->text;
        // Converts reference units to pixels by the vertical scale: size 24 at scale 1.5 becomes
        // 36.
        item.fontSize = txt->fontSize * w.scale.y;
        item.hAlign = txt->hAlign;
        item.vAlign = txt->vAlign;
        item.bold = txt->bold;
        break;
      }
      case UiDrawKind::Slider: {
        const auto* s = static_cast<const UiSlider*>(w.graphic);
        item.color = tinted(s->trackColor, w.tint);
        item.fill = s->normalizedValue();
        item.fillColor = tinted(s->fillColor, w.tint);
        item.handleColor = tinted(s->handleColor, w.tint);
        break;
      }
    }
  }
  widgets_.clear();
}

void UiSystem::drawUi() {
  if (!renderer_->drawsAnything()) return;  // headless: the list would go nowhere
  fillDrawList(drawList_);
  renderer_->draw(drawList_);
}

// ---- actions

std::string UiSystem::unavailable(const SceneObject& object) const {
  // Checked before the object's own state, so a hidden object under a block is reported as
  // blocked.
  if (!inputBlockedReason.empty() && !exemptFromBlock(&object))
    return "'" + object.path() + "' can't take input: input is blocked (" + inputBlockedReason + ")";
  return whyInactive(object);
}

std::string UiSystem::whyInactive(const SceneObject& object) {
  const std::string path = object.path();
  if (object.destroying()) return "'" + path + "' is being destroyed";
  if (object.activeInHierarchy()) return {};
  // Each inactive object found on the way up overwrites the previous one, leaving the one nearest
  // the root. If both a panel and its parent are hidden, the parent is named, since showing the
  // panel alone would not help.
  const SceneObject* hidden = &object;
  for (const SceneObject* o = &object; o; o = o->parent())
    if (!o->activeSelf()) hidden = o;
  if (hidden == &object) return "'" + path + "' is inactive in the hierarchy (it is hidden itself)";
  return "'" + path + "' is inactive in the hierarchy ('" + hidden->path() + "' is hidden)";
}

UiResult UiSystem::click(UiButton& button) {
  if (std::string why = unavailable(button.gameObject()); !why.empty()) return UiResult::failure(why);
  const std::string path = button.gameObject().path();
  if (!button.enabled()) return UiResult::failure("the button on '" + path + "' is disabled");
  if (!button.interactable) return UiResult::failure("the button on '" + path + "' is not interactable");
  // Success means that the click was accepted; it says nothing about how the listeners fared under
  // the guard.
  Runtime::current().world().guarded(&button, "onClick", [&button] { button.onClick.invoke(); });
  return UiResult::success();
}

UiResult UiSystem::setSlider(UiSlider& slider, float value) {
  if (std::string why = unavailable(slider.gameObject()); !why.empty()) return UiResult::failure(why);
  const std::string path = slider.gameObject().path();
  if (!slider.enabled()) return UiResult::failure("the slider on '" + path + "' is disabled");
  if (!slider.interactable) return UiResult::failure("the slider on '" + path + "' is not interactable");
  // setValue holds the value to the slider's range, so a request outside it still succeeds and
  // ends at the nearest bound.
  Runtime::current().world().guarded(&slider, "onValueChanged", [&slider, value] { slider.setValue(value); });
  return UiResult::success();
}

UiResult UiSystem::drag(SceneObject& object, float dx) {
  if (std::string why = unavailable(object); !why.empty()) return UiResult::failure(why);
  const Rect rect = uiSpaceOf(object).rect;
  // The slider has priority over drag hooks on the same object: one that is not interactable
  // refuses the drag instead of handing it on to them.
  if (UiSlider* slider = enabledSlider(object)) {
    if (!slider->interactable)
      return UiResult::failure("the slider on '" + object.path() + "' is not interactable");
    if (!(rect.width > 0))
      return UiResult::failure("the slider on '" + object.path() + "' has no width to drag across");
    // Dragging 50 pixels over a width of 200 on a range of 0 to 10 adds a quarter of the range, so
    // 2 becomes 4.5. The span keeps its sign, so on a reversed range a drag to the right still
    // moves towards maxValue.
    const float v = slider->value() + dx / rect.width * (slider->maxValue - slider->minValue);
    Runtime::current().world().guarded(slider, "onValueChanged", [slider, v] { slider->setValue(v); });
    return UiResult::success();
  }
  if (!takesDrag(object))
    return UiResult::failure("nothing on '" + object.path() + "' takes a drag (no slider, no onDrag hook)");
  const Vec2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
  sendDrag(object, PointerEvent{{centre.x + dx, centre.y}, {dx, 0}});
  return UiResult::success();
}

void UiSystem::sendDrag(SceneObject& target, const PointerEvent& event) {
  World& world = Runtime::current().world();
  for (size_t i = 0; i < target.components().size(); ++i) {  // a hook may add components
    Component* c = target.components()[i].get();
    // Tested just before each call, so a hook that disables a later component or hides the object
    // keeps the remaining hooks from running.
    if ((c->hooks() & kHookDrag) && c->isActiveAndEnabled())
      world.guarded(c, "onDrag", [c, &event] { c->onDrag(event); });
  }
}

// ---- pointer routing

void UiSystem::beginFrame() {
  auto* input = Runtime::current().findSystem<InputSystem>();
  if (!input) return;
  const Vec2 p = input->pointer();
  const bool down = input->pointerDown();
  // While blocked, only the trees of exempt canvases take the pointer.
  const bool blocked = !inputBlockedReason.empty();
  // One target outside the exempt trees is enough to drop the whole gesture. wasDown_ stays set,
  // so a pointer still held when the block ends starts nothing; it must be released and pressed
  // again.
  if (blocked && ((pressed_ && !exemptFromBlock(&pressed_->gameObject())) ||
                  (dragTarget_ && !exemptFromBlock(dragTarget_.get()))))
    cancelGesture();
  if (down && !wasDown_) {
    press(p, blocked);
  } else if (down && wasDown_) {
    // A pointer held still sends no drag events; a slider already took its value at the press.
    if (!(p == lastPointer_)) move(p, p - lastPointer_);
  } else if (!down && wasDown_) {
    release(p, blocked);
  }
  wasDown_ = down;
  lastPointer_ = p;
}

void UiSystem::press(Vec2 p, bool exemptOnly) {
  // Clears what an earlier gesture left, so that a press on empty space has no targets.
  cancelGesture();
  SceneObject* hit = hitTest(p, exemptOnly);
  if (!hit) return;
  // Only the nearest enabled button is considered: if it is not interactable nothing is pressed,
  // even when another button lies further up. The drag target is searched separately, so one press
  // can hold both, and a drag that ends over the pressed button still clicks it.
  if (UiButton* b = nearestUp<UiButton>(hit); b && b->interactable) pressed_ = b;
  SceneObject* target = dragTargetUp(hit);
  dragTarget_ = target;
  if (target)
    if (UiSlider* s = enabledSlider(*target)) sliderFromPointer(*s, p);
}

void UiSystem::move(Vec2 p, Vec2 delta) {
  SceneObject* target = dragTarget_.get();
  if (!live(target)) return;
  // Looked up again on each move, so a slider disabled during the gesture stops following the
  // pointer and the object's drag hooks, if it has any, take over.
  if (UiSlider* s = enabledSlider(*target))
    sliderFromPointer(*s, p);
  else
    sendDrag(*target, PointerEvent{p, delta});
}

void UiSystem::release(Vec2 p, bool exemptOnly) {
  // Copied first because cancelGesture clears the member. The gesture ends before click runs, so
  // the handlers find no press in progress.
  Ref<UiButton> pressed = pressed_;
  cancelGesture();
  if (!pressed) return;
  SceneObject* hit = hitTest(p, exemptOnly);
  // Comparing the nearest buttons rather than the hit objects lets a press on a button's icon and
  // a release on its background count as a click. click checks again that the button can take
  // input, and a refusal is ignored here.
  if (hit && nearestUp<UiButton>(hit) == pressed.get()) click(*pressed);
}

void UiSystem::cancelGesture() {
  pressed_ = nullptr;
  dragTarget_ = nullptr;
}

void UiSystem::sliderFromPointer(UiSlider& slider, Vec2 p) {
  if (!slider.interactable) return;
  const Rect rect = uiSpaceOf(slider.gameObject()).rect;
  if (!(rect.width > 0)) return;
  // With the rect starting at x 100 and 200 wide, a pointer at 150 gives 0.25. Beyond either edge
  // the fraction leaves 0..1 and setNormalizedValue clamps it, which pins the slider to that end.
  const float fraction = (p.x - rect.x) / rect.width;
  Runtime::current().world().guarded(&slider, "onValueChanged",
                                     [&slider, fraction] { slider.setNormalizedValue(fraction); });
}

void UiSystem::reset() {
  cancelGesture();
  wasDown_ = false;
  lastPointer_ = {};
  inputBlockedReason.clear();
  drawList_.clear();
  // After this nothing is drawn or hit until canvases register again through addCanvas. The
  // renderer is left in place.
  canvases_.clear();
}

}  // namespace eng
