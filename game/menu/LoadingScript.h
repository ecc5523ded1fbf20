#pragma once
// LoadingScript: fades a loading image out. LoadingTranspaernt() (bound in the scene) starts the
// fade; from then on every frame lowers the alpha of `Loading`'s colour by 0.1 per second of game
// time, the other channels unchanged, down to 0 (from an alpha of 1: fully transparent after
// 10 s). A missing image is skipped. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class UiImage;
}

namespace gb {

class LoadingScript : public eng::Component {
 public:
  // Alpha lost per second of game time once the fade runs.
  static constexpr float kFadePerSecond = 0.1f;

  eng::Ref<eng::UiImage> Loading;
  bool isloadingactive = false;

  void update() override;
  void LoadingTranspaernt();
};

}  // namespace gb
