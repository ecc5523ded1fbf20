#pragma once
// An engine subsystem owned by the Runtime (input, physics, audio, render, UI, platform). The
// Runtime calls these hooks in frame order, in the order the systems were added.
namespace eng {

class System {
 public:
  virtual ~System() = default;
  // Start of the frame, before the fixed steps (input is gathered here).
  virtual void beginFrame() {}
  // One fixed step of scaled time, after the components' fixedUpdate hooks.
  virtual void fixedStep(float dt) {}
  // After the frame's lateUpdate hooks: 3D, then (after the immediate-mode GUI pass) the UI.
  virtual void drawScene() {}
  virtual void drawUi() {}
  // After deferred destruction and a scene load; the frame is over.
  virtual void endFrame() {}
  // Simulated app restart, after every scene was torn down: back to the state of a fresh start.
  virtual void reset() {}
};

}  // namespace eng
