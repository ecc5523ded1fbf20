#pragma once
// The on-screen controls of play, built in one call: a canvas with the look pad over the right
// half of the screen and, above it in the lower right corner, the action buttons; plus the
// desktop's key bindings (DesktopControls, on the canvas object) pressing the same buttons.
//
//   TouchControls            canvas, DesktopControls
//     TouchLookPad           right half, transparent, drives "Mouse X" / "Mouse Y"
//     fire                   -> ThirdPersonPlayer::fire
//     kick                   -> ThirdPersonPlayer::kick       (an Animator, disabled)
//     puch                   -> ThirdPersonPlayer::punch      (an Animator, disabled)
//     transformButton        -> ThirdPersonPlayer::toggleTransform (an Animator, disabled)
//     rocketLauncher_Clicked nothing bound: the game binds its rocket launcher to it
//
// The button names are those the level content looks the buttons up by; the disabled Animators
// are for tutorials that animate a button by enabling its Animator. A null player builds the
// buttons unbound. The canvas sorts below the HUD's (sortOrder -1 by default), so HUD widgets
// over the right half stay clickable and HUD dialogs cover the controls.
#include "engine/ui/UiBuild.h"

namespace eng {
class UiButton;
class UiCanvas;
}  // namespace eng

namespace services::controller {
class ThirdPersonPlayer;
}

namespace services::touch {

class DesktopControls;
class TouchLookPad;

struct TouchControls {
  eng::UiCanvas* canvas = nullptr;
  TouchLookPad* lookPad = nullptr;
  eng::UiButton* fire = nullptr;
  eng::UiButton* kick = nullptr;
  eng::UiButton* punch = nullptr;
  eng::UiButton* transform = nullptr;
  eng::UiButton* rocketLauncher = nullptr;
  DesktopControls* desktop = nullptr;
};

TouchControls buildTouchControls(controller::ThirdPersonPlayer* player, eng::ui::Parent parent = nullptr,
                                 int sortOrder = -1);

}  // namespace services::touch
