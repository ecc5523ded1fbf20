#pragma once
// SplashLogoScenee: the logo screen. At its first frame it schedules ChangeScene() once, 7 s of
// game time later; ChangeScene() loads "MainMenu". Main thread.
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace gb {

class SplashLogoScenee : public eng::Component {
 public:
  // Seconds of game time the logo stays on screen.
  static constexpr float kLogoSeconds = 7.0f;

  void start() override;
  // Loads "MainMenu" (at the end of the frame).
  void ChangeScene();

 private:
  eng::Sequence ChangeSceneLater(float seconds);
};

}  // namespace gb
