#pragma once
// SoundToggle: an on/off switch of the pause dialog for the music (`music` true) or the sound
// effects. Its state is the stored volume ("MusicVolume" or "GameVolume"): on above 0.03. Toggle()
// stores 0 (off) or 1 (on) and applies it to the live sound manager at once (the music source's
// volume, or the effects' level); without a sound manager only the store changes. The caption
// `label` reads "<caption>: ON" / "<caption>: OFF" and the switch's own image takes onColor or
// offColor; both are refreshed when the switch is enabled and after each toggle.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class UiText;
}

namespace content {

class SoundToggle final : public eng::Component {
 public:
  bool music = true;
  std::string caption = "MUSIC";
  eng::Ref<eng::UiText> label;
  eng::Color onColor{0.18f, 0.72f, 0.36f, 1};
  eng::Color offColor{0.33f, 0.37f, 0.46f, 1};

  bool isOn() const;
  void Toggle();

  void onEnable() override;

 private:
  void refresh();
};

}  // namespace content
