#pragma once
// Fight_Tutorial: a tutorial zone that animates the kick and punch buttons when the player
// walks in, until the tutorial is marked done.
//  - start(): when stored "Tutorial_Done" (default 0) is 1, deactivates its own object.
//  - onTriggerEnter(): when the root of the entering collider's hierarchy is tagged "Player"
//    (a child collider of the player counts), starts the sequence: enable the Animators of
//    `kick` and `puch`, wait 2 seconds of scaled time, disable both and store "Tutorial_Done" = 1.
//    The zone stays active: entering again repeats the sequence and writes the key again.
// A missing button or Animator is logged and skipped. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class SceneObject;
}

namespace gb {

class Fight_Tutorial : public eng::Component {
 public:
  static constexpr float kShowSeconds = 2.0f;  // scaled time the buttons animate

  eng::Ref<eng::SceneObject> kick;
  eng::Ref<eng::SceneObject> puch;

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  eng::Sequence showButtons();
  void animate(const eng::Ref<eng::SceneObject>& button, const char* field, bool on);
};

}  // namespace gb
