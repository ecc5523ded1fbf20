#pragma once
// The scene-change record: what the leaving scene hands to the transition scene ("Splash") and to
// the next entry into the main menu. Plain static fields, read and written directly, with no
// notification when they change. They exist once per run: a scene load keeps them, a restart of
// the app puts every one back to its initial value (eng::RunStatic), while stored preferences keep
// theirs. Main thread only.
#include <string>

#include "engine/core/RunStatic.h"
#include "game/state/SceneNames.h"

namespace gb {

class currentSceneChangeDetails {
 public:
  currentSceneChangeDetails() = delete;  // a holder of statics, never instantiated

  // The scene the transition scene loads when its wait is over.
  static inline eng::RunStatic<std::string> sceneName{std::string(scenes::kMainMenu)};
  // An interstitial ad is owed at the next transition; the transition scene shows it and clears it.
  static inline eng::RunStatic<bool> ShowAd{false};
  // The main menu has not been entered yet in this run; its first entry clears it and runs the
  // start-up sequence.
  static inline eng::RunStatic<bool> firstOpen{true};
  // The next entry into the main menu opens the episode panel instead of the main panel; read and
  // cleared by every entry but the first.
  static inline eng::RunStatic<bool> GotoModesFromGameplay{false};
};

}  // namespace gb
