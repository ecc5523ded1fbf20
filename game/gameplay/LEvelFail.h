#pragma once
// LEvelFail: a hazard of the level content; touching it fails the level.
//  - onCollisionEnter(): when the colliding collider's object is tagged "Player", "PlayerT" or
//    "PlayerC", starts the fail sequence of `GP` (the level-failed dialog 2 seconds of scaled time
//    later). The hazard stays active: every further contact by a player object starts another
//    sequence, which opens the same dialog again.
// A missing `GP` is logged and the contact ignored. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace gb {

class GamePlayHud;

class LEvelFail : public eng::Component {
 public:
  eng::Ref<GamePlayHud> GP;

  void onCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace gb
