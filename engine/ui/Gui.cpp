/*
 * Forwards the static Gui calls to one process-wide backend. The holder is never left empty: it
 * starts with a backend that draws nothing, and setBackend puts such a one back for nullptr, so
 * the forwarding calls need no check.
 */
#include "engine/ui/Gui.h"

#include <utility>

namespace eng {
namespace {

class NullGuiBackend final : public GuiBackend {
 public:
  void label(const Rect&, std::string_view, float, Color, UiHAlign, UiVAlign) override {}
  void box(const Rect&, Color) override {}
  bool button(const Rect&, std::string_view) override { return false; }
};

std::unique_ptr<GuiBackend>& slot() {
  static std::unique_ptr<GuiBackend> backend = std::make_unique<NullGuiBackend>();
  return backend;
}

}  // namespace

void Gui::label(const Rect& rect, std::string_view text, float fontSize, Color colour, UiHAlign hAlign,
                UiVAlign vAlign) {
  slot()->label(rect, text, fontSize, colour, hAlign, vAlign);
}

void Gui::box(const Rect& rect, Color colour) { slot()->box(rect, colour); }

bool Gui::button(const Rect& rect, std::string_view text) { return slot()->button(rect, text); }

void Gui::setBackend(std::unique_ptr<GuiBackend> backend) {
  // The assignment destroys the previous backend at once, so this must not run from inside one of
  // its calls.
  slot() = backend ? std::move(backend) : std::make_unique<NullGuiBackend>();
}

}  // namespace eng
