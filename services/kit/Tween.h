#pragma once
// Tween: moves, rotates or scales a transform (or drives any float) from one value to another
// over a duration, with an easing, in scaled game time or in real time.
//
// A tween is a component that the starting function adds to the object it animates; it lives
// until it ends or is cancelled and then removes itself (at the end of that frame). Contract:
//  - The starting functions apply the start value at once (the object is at `from` before the
//    function returns) and return a weak handle; the handle compares equal to none once the
//    tween has ended or was cancelled and its frame is over.
//  - Every frame while its object is active (update phase), the tween advances by the frame's
//    scaled deltaTime (TweenTime::Scaled, the default) or by its unscaled deltaTime
//    (TweenTime::Real, which also runs while the time scale is 0), and applies the eased value.
//    While its object is inactive the tween stands still and goes on when the object is shown.
//  - In the frame in which the elapsed time reaches the duration, the end value is applied
//    exactly, then onComplete runs, once; the tween is then over. A duration of 0 or less ends in
//    the first update. onComplete may start new tweens, even on the same object, or cancel others.
//  - cancel() stops it where it is: no further change, onComplete never runs. Cancelling an
//    ended or cancelled tween does nothing.
//  - The default easing is Ease::Linear.
// Main thread only.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace services::kit {

enum class TweenTime { Scaled, Real };

enum class Ease {
  Linear,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  SineInOut,
  BackOut,
  ElasticOut,
  BounceOut,
};

struct TweenOptions {
  Ease ease = Ease::Linear;
  TweenTime time = TweenTime::Scaled;
  // Runs once, in the frame the tween reaches its end value (never after cancel()).
  std::function<void()> onComplete;
};

class Tween final : public eng::Component {
 public:
  Tween();
  ~Tween() override;

  // Local position from `from` to `to`.
  static eng::Ref<Tween> moveLocal(eng::SceneObject& object, eng::Vec3 from, eng::Vec3 to, float seconds,
                                   TweenOptions options = {});
  // Local position from where it is now to `to`.
  static eng::Ref<Tween> moveLocalTo(eng::SceneObject& object, eng::Vec3 to, float seconds,
                                     TweenOptions options = {});
  // Turns the object by `degrees` about `localAxis` (an axis of the object's own frame, e.g.
  // (0, 0, 1) for its z axis), starting from its local rotation at the call: at progress p its
  // local rotation is start * angleAxis(p * degrees, localAxis).
  static eng::Ref<Tween> rotateAround(eng::SceneObject& object, eng::Vec3 localAxis, float degrees,
                                      float seconds, TweenOptions options = {});
  // Local scale from `from` to `to`.
  static eng::Ref<Tween> scaleLocal(eng::SceneObject& object, eng::Vec3 from, eng::Vec3 to, float seconds,
                                    TweenOptions options = {});
  // A float from `from` to `to`, handed to onValue every frame (and once at the start); the
  // tween is carried by `host` and stops with it.
  static eng::Ref<Tween> value(eng::SceneObject& host, float from, float to, float seconds,
                               std::function<void(float)> onValue, TweenOptions options = {});

  // Cancels every tween running on the object (none of their completions run).
  static void cancelAll(eng::SceneObject& object);

  void cancel();
  // True until the tween ended or was cancelled.
  bool running() const;
  // Linear progress of time, 0..1 (before the easing).
  float progress() const;
  float duration() const { return duration_; }
  TweenTime timeMode() const { return options_.time; }

  void update() override;

 private:
  struct Impl;
  static Tween* attach(eng::SceneObject& object, float seconds, TweenOptions options);
  void apply(float eased);
  void finish();

  std::unique_ptr<Impl> impl_;
  TweenOptions options_;
  float duration_ = 0;
  double elapsed_ = 0;  // seconds advanced so far
  bool over_ = false;
};

}  // namespace services::kit
