/*
 * Turns each frame's real length into scaled time and fixed steps, and serves the results through
 * static accessors on the current Runtime's clock. beginFrame() has to come first in a frame: it
 * fills the accumulator and clears the step count that nextFixedStep() then works down, one call
 * per step until it returns false.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Runtime.h"

namespace eng {

void Clock::beginFrame(double dt) {
  unscaledDeltaTime = static_cast<float>(dt);
  unscaledTime += dt;
  realtime += dt;
  const double scaled = std::min(dt, static_cast<double>(maximumDeltaTime)) * timeScale;
  deltaTime = static_cast<float>(scaled);
  time += scaled;
  fixedAccumulator_ += scaled;
  fixedStepsThisFrame_ = 0;
  ++frameCount;
}

void Clock::reset() {
  // Read before the assignment, which puts realtime back to 0 and takes a fresh wall time.
  const double calendar = calendarNow();
  *this = Clock{};
  calendarEpoch = calendar;
}

double Clock::wallSecondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool Clock::nextFixedStep() {
  const int maxSteps = std::max(1, static_cast<int>(maximumDeltaTime / fixedDeltaTime));
  // The 1e-9 keeps a rounding shortfall from putting off a step that is due. With the defaults a
  // 0.05 s frame yields two steps and carries about 0.01 s over.
  if (fixedAccumulator_ + 1e-9 < fixedDeltaTime || fixedStepsThisFrame_ >= maxSteps) return false;
  fixedAccumulator_ -= fixedDeltaTime;
  fixedTime += fixedDeltaTime;
  ++fixedStepsThisFrame_;
  return true;
}

namespace {
Clock& clock() { return Runtime::current().clock(); }
}  // namespace

float Time::deltaTime() {
  const Clock& c = clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::timeScale() { return clock().timeScale; }
void Time::setTimeScale(float scale) { clock().timeScale = std::max(0.0f, scale); }
float Time::time() { return static_cast<float>(clock().time); }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(clock().realtime); }
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
int64_t Time::frameCount() { return clock().frameCount; }

}  // namespace eng
