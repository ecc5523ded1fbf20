#pragma once
// ShellRemover_Handler: on a spent-shell template; throws the shell out and removes it.
//  - awake() (the shell's creation): pushes the Rigidbody on its own object once along the
//    object's forward with a whole-number force drawn uniformly from 40 to 69 (default force
//    mode, applied at the next physics step), and has its own object destroyed 0.5 seconds of
//    scaled time later. Shells therefore live 0.5 s (much longer while the game is paused).
// A missing Rigidbody is logged; the shell is removed all the same. Main thread.
#include "engine/core/Component.h"

namespace gb {

class ShellRemover_Handler : public eng::Component {
 public:
  static constexpr int kMinForce = 40;
  static constexpr int kMaxForceExclusive = 70;
  static constexpr float kLifetime = 0.5f;  // seconds of scaled time

  void awake() override;
};

}  // namespace gb
