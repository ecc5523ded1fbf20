/*
 * Builds the play canvas in one pass: look pad, action buttons, player bindings, then the keyboard
 * component. Touch and keys share one path, since DesktopControls is handed the same buttons whose
 * onClick lists are filled here. The returned struct holds plain pointers to what was built.
 */
#include "services/touch/TouchControls.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "services/touch/DesktopControls.h"
#include "services/touch/TouchLookPad.h"

namespace services::touch {
namespace {

using controller::ThirdPersonPlayer;

// A round-ish action button in the lower right corner, `offset` from it (reference units, y down).
eng::UiButton* actionButton(eng::UiCanvas* canvas, const std::string& name, const std::string& label,
                            eng::Vec2 offset, float size, eng::Color colour, bool animated) {
  // Anchored at the corner {1, 1}, so offsets are negative to lead inwards: kick's {-270, -80} is
  // 270 units left and 80 up.
  eng::UiButton* b =
      eng::ui::makeButton(canvas, name, eng::ui::Place::at({1, 1}, offset, {size, size}), label, colour);
  if (animated) b->gameObject().addComponent<eng::Animator>()->setEnabled(false);
  return b;
}

}  // namespace

TouchControls buildTouchControls(ThirdPersonPlayer* player, eng::ui::Parent parent, int sortOrder) {
  TouchControls c;
  c.canvas = eng::ui::makeCanvas("TouchControls", sortOrder, parent);
  eng::UiImage* pad =
      eng::ui::makePanel(c.canvas, "TouchLookPad", eng::ui::Place::fill(0, 0, 0, 0), eng::Color::clear());
  auto* padRect = pad->getComponent<eng::UiRect>();
  // The panel fills its parent with no margins; moving just the left anchor to the middle leaves
  // the right half.
  padRect->anchorMin = {0.5f, 0};  // the right half
  c.lookPad = pad->gameObject().addComponent<TouchLookPad>();

  const eng::Color action{1, 0.55f, 0.15f, 0.85f};
  const eng::Color melee{0.95f, 0.95f, 0.95f, 0.8f};
  c.fire = actionButton(c.canvas, "fire", "FIRE", {-110, -110}, 150, action, false);
  c.kick = actionButton(c.canvas, "kick", "KICK", {-270, -80}, 110, melee, true);
  // The object name must stay "puch" for lookups by name; the label shown is a separate argument.
  c.punch = actionButton(c.canvas, "puch", "PUNCH", {-110, -270}, 110, melee, true);
  c.transform =
      actionButton(c.canvas, "transformButton", "TRANSFORM", {-290, -240}, 120, {0.3f, 0.7f, 1, 0.85f}, true);
  // Gets no handler below, even with a player, so R and a tap both do nothing until one is added.
  c.rocketLauncher = actionButton(c.canvas, "rocketLauncher_Clicked", "ROCKET", {-110, -420}, 110,
                                  {1, 0.25f, 0.2f, 0.85f}, false);
  if (player) {
    c.fire->onClick.add(player, &ThirdPersonPlayer::fire);
    c.kick->onClick.add(player, &ThirdPersonPlayer::kick);
    c.punch->onClick.add(player, &ThirdPersonPlayer::punch);
    c.transform->onClick.add(player, &ThirdPersonPlayer::toggleTransform);
  }

  // The button references are filled in after the component is added; its press() ignores one that
  // is still empty.
  c.desktop = c.canvas->gameObject().addComponent<DesktopControls>();
  c.desktop->transformButton = c.transform;
  c.desktop->kickButton = c.kick;
  c.desktop->punchButton = c.punch;
  c.desktop->fireButton = c.fire;
  c.desktop->rocketButton = c.rocketLauncher;
  return c;
}

}  // namespace services::touch
