/*
 * Translates retained UI items and immediate-mode GUI calls into shapes and text on ImGui's draw
 * lists. Solid shapes carry a marker texture id that tells ImGuiGlDraw how to fill them, while
 * text goes through the shared fonts. Both drawers depend on the ImGuiFrame that the window
 * updates: nothing is drawn unless it is open, and buttons read the pointer from it. Each button
 * also records its rect there, so that a press in the next frame can be matched to what was on
 * screen.
 */
#include "engine/ui/backend/ImGuiUiRenderer.h"

#include <imgui.h>

#include <algorithm>

#include "engine/ui/backend/ImGuiFonts.h"
#include "engine/ui/backend/ImGuiGlDraw.h"

namespace eng {
namespace {

ImVec2 topLeft(const Rect& r) { return {r.x, r.y}; }
ImVec2 bottomRight(const Rect& r) { return {r.x + r.width, r.y + r.height}; }

// A plain fill: no texture, and no blending when nothing shows through it (alpha 1, hard edges).
void fillRect(ImDrawList& list, const Rect& r, Color c, float rounding = 0) {
  // The negated comparisons reject NaN sizes as well as zero and negative ones.
  if (c.a <= 0 || !(r.width > 0) || !(r.height > 0)) return;
  // The pop matters as much as the push: text added later under a fill marker would lose its atlas
  // coverage and show as solid quads.
  list.PushTextureID(c.a >= 1 && rounding <= 0 ? opaqueFillTexture() : flatFillTexture());
  list.AddRectFilled(topLeft(r), bottomRight(r), imColor(c), rounding);
  list.PopTextureID();
}

// Whether an item hides everything drawn before it on the screen's whole area.
bool coversScreen(const UiDrawItem& item, ImVec2 screen) {
  const Rect& r = item.rect;
  // A sprite rules an item out because its corners are rounded and would show what lies beneath.
  // Overlay items go to another list, so they cannot hide the background one.
  return item.kind == UiDrawKind::Image && !item.overlay && item.sprite.empty() && item.color.a >= 1 &&
         r.x <= 0 && r.y <= 0 && r.x + r.width >= screen.x && r.y + r.height >= screen.y;
}

void drawSlider(ImDrawList& list, const UiDrawItem& item) {
  const Rect& r = item.rect;
  if (!(r.width > 0) || !(r.height > 0)) return;
  // A 40-pixel rect gets a 12-pixel track and a handle of radius 16; a 10-pixel rect gets the
  // minimum track of 4 and radius 4.
  const float trackHeight = std::max(4.0f, r.height * 0.3f);
  const float centreY = r.y + r.height / 2;
  const Rect track{r.x, centreY - trackHeight / 2, r.width, trackHeight};
  fillRect(list, track, item.color, trackHeight / 2);
  // Clamping keeps the bar and the handle's centre within the track: 1.5 draws as full. At 0 the
  // bar has no width and fillRect() drops it.
  const float fill = std::clamp(item.fill, 0.0f, 1.0f);
  fillRect(list, {track.x, track.y, track.width * fill, track.height}, item.fillColor, trackHeight / 2);
  // The handle sits where the pointer sets the value: the value's fraction of the rect's width.
  if (item.handleColor.a > 0) {
    // A circle's edge is soft, so it takes the blended marker even at alpha 1.
    list.PushTextureID(flatFillTexture());
    list.AddCircleFilled(ImVec2(r.x + r.width * fill, centreY), std::max(trackHeight, r.height * 0.4f),
                         imColor(item.handleColor), 32);
    list.PopTextureID();
  }
}

}  // namespace

bool ImGuiFrame::onLastButton(Vec2 p) const {
  return std::any_of(lastButtons.begin(), lastButtons.end(), [p](const Rect& r) { return r.contains(p); });
}

void ImGuiFrame::nextFrame() {
  // After the swap, buttons holds rects from two frames ago, which the clear drops while keeping
  // their storage for reuse.
  lastButtons.swap(buttons);
  buttons.clear();
}

void ImGuiUiRenderer::draw(const std::vector<UiDrawItem>& items) {
  if (!frame_.open) return;
  // The GUI pass has already filled the foreground list this frame: overlay items added to it now
  // draw above it.
  ImDrawList& background = *ImGui::GetBackgroundDrawList();
  ImDrawList& foreground = *ImGui::GetForegroundDrawList();
  // What lies under the topmost opaque full-screen panel is not drawn (overlay items draw above
  // the GUI pass anyway).
  size_t first = 0;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // Searches from the top down, so the first hit is the topmost cover. With five items and a cover
  // at index 3, items 0 to 2 are skipped unless they are overlays; without a cover, first stays 0.
  for (size_t i = items.size(); i-- > 0;)
    if (coversScreen(items[i], screen)) {
      first = i;
      break;
    }
  for (size_t i = 0; i < items.size(); ++i) {
    const UiDrawItem& item = items[i];
    if (i < first && !item.overlay) continue;
    ImDrawList& list = item.overlay ? foreground : background;
    switch (item.kind) {
      case UiDrawKind::Image: {
        // A 100x40 sprite gets a radius of 8; a 200x100 one would get 20 and is held to 12.
        const float rounding =
            item.sprite.empty() ? 0.0f : std::min(12.0f, 0.2f * std::min(item.rect.width, item.rect.height));
        fillRect(list, item.rect, item.color, rounding);
        break;
      }
      case UiDrawKind::Text:
        fonts_.draw(list, item.rect, item.text, item.fontSize, item.color, item.hAlign, item.vAlign,
                    item.bold);
        break;
      case UiDrawKind::Slider:
        drawSlider(list, item);
        break;
    }
  }
}

void ImGuiGuiBackend::label(const Rect& rect, std::string_view text, float fontSize, Color colour,
                            UiHAlign hAlign, UiVAlign vAlign) {
  if (!frame_.open) return;
  fonts_.draw(*ImGui::GetForegroundDrawList(), rect, text, fontSize, colour, hAlign, vAlign, false);
}

void ImGuiGuiBackend::box(const Rect& rect, Color colour) {
  if (!frame_.open) return;
  fillRect(*ImGui::GetForegroundDrawList(), rect, colour);
}

bool ImGuiGuiBackend::button(const Rect& rect, std::string_view text) {
  if (!frame_.open) return false;
  // Recorded for nextFrame(), which turns it into the list that onLastButton() tests a new press
  // against.
  frame_.buttons.push_back(rect);
  const GuiPointer& p = frame_.pointer;
  const bool over = rect.contains(p.position);
  // The press must have begun in this rect, so dragging in from elsewhere does not arm the button.
  // The window keeps claimed set through the release frame, which the result below relies on.
  const bool mine = p.claimed && rect.contains(p.pressPosition);
  Color face{0.16f, 0.18f, 0.22f, 0.92f};
  if (mine && p.down && over)
    face = {0.10f, 0.11f, 0.14f, 0.95f};
  else if (over)
    face = {0.24f, 0.27f, 0.33f, 0.92f};
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  fillRect(list, rect, face, 4);
  list.AddRect(topLeft(rect), bottomRight(rect), imColor({1, 1, 1, 0.35f}), 4);
  // The label follows the button's height within limits: height 40 gives 18 pixels, 20 gives 12
  // and 120 gives 48.
  fonts_.draw(list, rect, text, std::clamp(rect.height * 0.45f, 12.0f, 48.0f), Color::white(),
              UiHAlign::Center, UiVAlign::Middle, false);
  // True only in the frame of the release; letting go outside the rect cancels the click.
  return mine && p.released && over;
}

}  // namespace eng
