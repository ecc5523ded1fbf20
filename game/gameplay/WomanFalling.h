#pragma once
// WomanFalling: a scripted character that falls a fixed time into the level, whatever the player
// does.
//  - start(): starts a sequence that waits 10 seconds of scaled time and then cross-fades the
//    legacy Animation on its own object to the clip "falling" (default fade time).
// A missing Animation is logged and nothing plays. Main thread.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace eng {
class SceneObject;
}

namespace gb {

// Cross-fades the Animation on character to "falling" with the engine's default fade time; a
// missing character or Animation is logged under the caller's name (who) and skipped. Shared
// with CutSceneCollision.
void crossFadeToFalling(eng::SceneObject* character, std::string_view who);

class WomanFalling : public eng::Component {
 public:
  static constexpr float kFallDelay = 10.0f;  // seconds of scaled time

  void start() override;

 private:
  eng::Sequence fallLater();
};

}  // namespace gb
