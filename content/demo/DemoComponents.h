#pragma once
// Components of the engine's demo scene: a menu with two panels, a status line kept by a timed
// sequence, a piece that turns under a drag, and the reactions to focus, low memory and the back
// key that the driver scripts check.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
class UiSlider;
class UiText;
}  // namespace eng

namespace content {

class DemoMenu final : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> mainPanel;
  eng::Ref<eng::SceneObject> settingsPanel;
  eng::Ref<eng::UiText> playsLabel;
  eng::Ref<eng::UiText> statusLabel;
  eng::Ref<eng::UiText> volumeLabel;
  eng::Ref<eng::UiSlider> volumeSlider;
  eng::Ref<eng::UiText> servicesLabel;

  void awake() override;
  void start() override;
  void update() override;
  void onApplicationFocus(bool hasFocus) override;
  void onDestroy() override;

  // Bound to buttons and the slider.
  void Play();
  void OpenSettings();
  void CloseSettings();
  void Quit();
  void OpenAds();
  void VolumeChanged(float value);

 private:
  eng::Sequence keepStatus();
  // Fetches and activates the remote configuration and reports the outcome on servicesLabel.
  eng::Sequence fetchRemoteConfig();
  void showPanel(eng::SceneObject* panel);
  void refreshPlays();
  int lowMemoryId_ = 0;
};

// Turns its object about the vertical axis: a steady spin in scaled time, plus pointer drags.
class DemoSpinner final : public eng::Component {
 public:
  float degreesPerSecond = 45;
  float degreesPerPixel = 0.5f;
  eng::Ref<eng::SceneObject> target;

  void update() override;
  void onDrag(const eng::PointerEvent& event) override;
  // Bound to the speed slider.
  void SetSpeed(float value) { degreesPerSecond = value; }
};

}  // namespace content
