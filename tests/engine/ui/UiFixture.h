#pragma once
// Shared set-up of the UI tests: a runtime with a pointer the test moves, and short-hands for
// the UI system and the screen.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

// The device state a test sets; polled at the start of every frame.
class TestPointer final : public eng::InputBackend {
 public:
  eng::Vec2 position;
  bool down = false;
  void poll(eng::InputFrame& frame) override {
    frame.pointer = position;
    frame.pointerDown = down;
  }
};

// Records every drag event it gets; throws when asked to.
class DragProbe final : public eng::Component {
 public:
  std::vector<eng::PointerEvent> events;
  bool throws = false;
  void onDrag(const eng::PointerEvent& e) override {
    events.push_back(e);
    if (throws) throw std::runtime_error("boom");
  }
};

class UiTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    auto owned = std::make_unique<TestPointer>();
    pointer = owned.get();
    rt().system<eng::InputSystem>().setBackend(std::move(owned));
  }

  eng::UiSystem& ui() { return rt().system<eng::UiSystem>(); }
  void screen(int w, int h) { rt().system<eng::PlatformSystem>().resize(w, h); }
  eng::SceneObject* find(const std::string& path) { return rt().world().findByPath(path); }

  // One frame with the pointer at p, held down or not.
  void pointerFrame(eng::Vec2 p, bool down) {
    pointer->position = p;
    pointer->down = down;
    step();
  }

  TestPointer* pointer = nullptr;
};

}  // namespace gbtest
