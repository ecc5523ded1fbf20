#include "engine/ui/backend/ImGuiUiRenderer.h"

#include <imgui.h>

#include <algorithm>

#include "engine/ui/backend/ImGuiFonts.h"

namespace eng {
namespace {

ImVec2 topLeft(const Rect& r) { return {r.x, r.y}; }
ImVec2 bottomRight(const Rect& r) { return {r.x + r.width, r.y + r.height}; }

void fillRect(ImDrawList& list, const Rect& r, Color c, float rounding = 0) {
  if (c.a <= 0 || !(r.width > 0) || !(r.height > 0)) return;
  list.AddRectFilled(topLeft(r), bottomRight(r), imColor(c), rounding);
}

void drawSlider(ImDrawList& list, const UiDrawItem& item) {
  const Rect& r = item.rect;
  if (!(r.width > 0) || !(r.height > 0)) return;
  const float trackHeight = std::max(4.0f, r.height * 0.3f);
  const float centreY = r.y + r.height / 2;
  const Rect track{r.x, centreY - trackHeight / 2, r.width, trackHeight};
  fillRect(list, track, item.color, trackHeight / 2);
  const float fill = std::clamp(item.fill, 0.0f, 1.0f);
  fillRect(list, {track.x, track.y, track.width * fill, track.height}, item.fillColor, trackHeight / 2);
  // The handle sits where the pointer sets the value: the value's fraction of the rect's width.
  if (item.handleColor.a > 0)
    list.AddCircleFilled(ImVec2(r.x + r.width * fill, centreY), std::max(trackHeight, r.height * 0.4f),
                         imColor(item.handleColor), 32);
}

}  // namespace

bool ImGuiFrame::onLastButton(Vec2 p) const {
  return std::any_of(lastButtons.begin(), lastButtons.end(), [p](const Rect& r) { return r.contains(p); });
}

void ImGuiFrame::nextFrame() {
  lastButtons.swap(buttons);
  buttons.clear();
}

void ImGuiUiRenderer::draw(const std::vector<UiDrawItem>& items) {
  if (!frame_.open) return;
  // The GUI pass has already filled the foreground list this frame: overlay items added to it now
  // draw above it.
  ImDrawList& background = *ImGui::GetBackgroundDrawList();
  ImDrawList& foreground = *ImGui::GetForegroundDrawList();
  for (const UiDrawItem& item : items) {
    ImDrawList& list = item.overlay ? foreground : background;
    switch (item.kind) {
      case UiDrawKind::Image: {
        const float rounding =
            item.sprite.empty() ? 0.0f : std::min(12.0f, 0.2f * std::min(item.rect.width, item.rect.height));
        fillRect(list, item.rect, item.color, rounding);
        break;
      }
      case UiDrawKind::Text:
        fonts_.draw(list, item.rect, item.text, item.fontSize, item.color, item.hAlign, item.vAlign, item.bold);
        break;
      case UiDrawKind::Slider:
        drawSlider(list, item);
        break;
    }
  }
}

void ImGuiGuiBackend::label(const Rect& rect, std::string_view text, float fontSize, Color colour, UiHAlign hAlign,
                            UiVAlign vAlign) {
  if (!frame_.open) return;
  fonts_.draw(*ImGui::GetForegroundDrawList(), rect, text, fontSize, colour, hAlign, vAlign, false);
}

void ImGuiGuiBackend::box(const Rect& rect, Color colour) {
  if (!frame_.open) return;
  fillRect(*ImGui::GetForegroundDrawList(), rect, colour);
}

bool ImGuiGuiBackend::button(const Rect& rect, std::string_view text) {
  if (!frame_.open) return false;
  frame_.buttons.push_back(rect);
  const GuiPointer& p = frame_.pointer;
  const bool over = rect.contains(p.position);
  const bool mine = p.claimed && rect.contains(p.pressPosition);
  Color face{0.16f, 0.18f, 0.22f, 0.92f};
  if (mine && p.down && over) face = {0.10f, 0.11f, 0.14f, 0.95f};
  else if (over) face = {0.24f, 0.27f, 0.33f, 0.92f};
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  fillRect(list, rect, face, 4);
  list.AddRect(topLeft(rect), bottomRight(rect), imColor({1, 1, 1, 0.35f}), 4);
  fonts_.draw(list, rect, text, std::clamp(rect.height * 0.45f, 12.0f, 48.0f), Color::white(), UiHAlign::Center,
              UiVAlign::Middle, false);
  return mine && p.released && over;
}

}  // namespace eng
