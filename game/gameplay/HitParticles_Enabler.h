#pragma once
// HitParticles_Enabler: on a hit-spark template; removes the spark after it has played.
//  - start(): has its own object destroyed 2 seconds of scaled time later (much longer while
//    the game is paused). Main thread.
#include "engine/core/Component.h"

namespace gb {

class HitParticles_Enabler : public eng::Component {
 public:
  static constexpr float kLifetime = 2.0f;  // seconds of scaled time

  void start() override;
};

}  // namespace gb
