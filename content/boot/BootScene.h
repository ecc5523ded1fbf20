#pragma once
#include "game/state/SceneNames.h"
// The boot scene "Boot": the app's first scene. It holds the long-lived managers — the sound
// manager; the ad manager with its cross-promotion manager, banner painter, in-app review
// component, session-time tracker, ad inspector and dialogs; the analytics reporter — and moves on
// to the app variant's main menu at its first frame. The managers survive that load (and ignore a later load
// of "Boot": a second ad manager removes itself).
#include <string>

namespace eng {
class Runtime;
}

namespace content {

inline constexpr const char* kBootSceneName = "Boot";

// `menuScene`: the scene the boot scene moves on to (the app variant's main menu).
void registerBootScene(eng::Runtime& runtime, const std::string& menuScene = gb::scenes::kMainMenu);

}  // namespace content
