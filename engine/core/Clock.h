#pragma once
// Time of one run. Scaled time is unscaled time times the time scale; the real-time clock is
// advanced by the frame's unscaled time, so headless runs are deterministic.
#include <cstdint>

namespace eng {

class Clock {
 public:
  // Starts a frame of unscaled length dt.
  void beginFrame(double dt);
  // Consumes one fixed step if enough scaled time has gathered; at most maxFixedSteps per frame.
  bool nextFixedStep();
  // Time from zero again (a simulated restart); the calendar carries on from where it was.
  void reset();
  // The simulation's calendar, in seconds since the Unix epoch: the wall clock when the clock was
  // made, advanced by real time since (so a fixed-step run's calendar moves with its frames).
  double calendarNow() const { return calendarEpoch + realtime; }

  double time = 0;  // scaled, at the start of this frame
  double unscaledTime = 0;
  double realtime = 0;
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is clipped (scaled time and fixed steps)
  int64_t frameCount = 0;
  bool inFixedStep = false;
  double calendarEpoch = wallSecondsNow();  // the calendar at realtime 0

  static double wallSecondsNow();

 private:
  double fixedAccumulator_ = 0;
  int fixedStepsThisFrame_ = 0;
};

// Facade over the current runtime's clock.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);  // negative values are held at 0
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime();
  static int64_t frameCount();
};

}  // namespace eng
