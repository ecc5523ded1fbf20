/*
 * Animates a scene object's position, scale or rotation, or a plain number, by a component that
 * lives as long as the animation. Each factory attaches one, fills in its target data, builds an
 * eased curve and applies the start value at once. After that update() adds up frame time and
 * applies the curve at the resulting progress, until finish() sets the exact end value, destroys
 * the component and calls onComplete. The flag over_ marks a tween that has finished or been
 * cancelled, and stops further updates.
 */
#include "services/kit/Tween.h"

// tweeny needs the fixed-width integer types before its headers.
#include <tweeny/tweeny.h>
#include <cstdint>

#include <algorithm>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace services::kit {

namespace {

// The eased curve runs over a fixed span of library time and is sampled by progress fraction,
// so a tween of any length keeps its pace (the library's own durations wrap past 65 s). The
// library samples in whole units of that span: a long span keeps the step to 1/60000 of the way.
constexpr uint16_t kSpanMs = 60000;
// Frame times summed in floating point fall a hair short of whole durations.
constexpr double kEndSlack = 1e-6;

using Curve = tweeny::tween<float, float, float>;

// The one easing is applied to x, y and z alike. Tweens of a single number use x and leave the
// other two at 0.
Curve makeCurve(eng::Vec3 from, eng::Vec3 to, Ease ease) {
  Curve c = tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(kSpanMs);
  switch (ease) {
    case Ease::Linear:
      c.via(tweeny::easing::linear);
      break;
    case Ease::QuadIn:
      c.via(tweeny::easing::quadraticIn);
      break;
    case Ease::QuadOut:
      c.via(tweeny::easing::quadraticOut);
      break;
    case Ease::QuadInOut:
      c.via(tweeny::easing::quadraticInOut);
      break;
    case Ease::CubicIn:
      c.via(tweeny::easing::cubicIn);
      break;
    case Ease::CubicOut:
      c.via(tweeny::easing::cubicOut);
      break;
    case Ease::CubicInOut:
      c.via(tweeny::easing::cubicInOut);
      break;
    case Ease::SineInOut:
      c.via(tweeny::easing::sinusoidalInOut);
      break;
    case Ease::BackOut:
      c.via(tweeny::easing::backOut);
      break;
    case Ease::ElasticOut:
      c.via(tweeny::easing::elasticOut);
      break;
    case Ease::BounceOut:
      c.via(tweeny::easing::bounceOut);
      break;
  }
  return c;
}

}  // namespace

struct Tween::Impl {
  enum class Kind { MoveLocal, RotateAround, ScaleLocal, Value };
  Kind kind = Kind::Value;
  eng::Vec3 from, to;
  eng::Quat startRotation;
  eng::Vec3 axis{0, 0, 1};
  std::function<void(float)> onValue;
  Curve curve;
};

Tween::Tween() : impl_(std::make_unique<Impl>()) {}
Tween::~Tween() = default;

// Moves options into the tween, so the factories must read the easing from t->options_ afterwards
// and not from their own emptied parameter.
Tween* Tween::attach(eng::SceneObject& object, float seconds, TweenOptions options) {
  Tween* t = object.addComponent<Tween>();
  t->options_ = std::move(options);
  t->duration_ = seconds;
  return t;
}

eng::Ref<Tween> Tween::moveLocal(eng::SceneObject& object, eng::Vec3 from, eng::Vec3 to, float seconds,
                                 TweenOptions options) {
  Tween* t = attach(object, seconds, std::move(options));
  t->impl_->kind = Impl::Kind::MoveLocal;
  t->impl_->from = from;
  t->impl_->to = to;
  t->impl_->curve = makeCurve(from, to, t->options_.ease);
  t->apply(0);
  return t;
}

eng::Ref<Tween> Tween::moveLocalTo(eng::SceneObject& object, eng::Vec3 to, float seconds,
                                   TweenOptions options) {
  // The start is the position at the time of this call, not at the first update.
  return moveLocal(object, object.transform().localPosition, to, seconds, std::move(options));
}

eng::Ref<Tween> Tween::rotateAround(eng::SceneObject& object, eng::Vec3 localAxis, float degrees,
                                    float seconds, TweenOptions options) {
  Tween* t = attach(object, seconds, std::move(options));
  t->impl_->kind = Impl::Kind::RotateAround;
  // Kept because each step turns from this rotation by the whole angle so far, which avoids the
  // drift of adding up small turns.
  t->impl_->startRotation = object.transform().localRotation;
  t->impl_->axis = localAxis;
  t->impl_->from = {0, 0, 0};
  t->impl_->to = {degrees, 0, 0};
  t->impl_->curve = makeCurve(t->impl_->from, t->impl_->to, t->options_.ease);
  t->apply(0);
  return t;
}

eng::Ref<Tween> Tween::scaleLocal(eng::SceneObject& object, eng::Vec3 from, eng::Vec3 to, float seconds,
                                  TweenOptions options) {
  Tween* t = attach(object, seconds, std::move(options));
  t->impl_->kind = Impl::Kind::ScaleLocal;
  t->impl_->from = from;
  t->impl_->to = to;
  t->impl_->curve = makeCurve(from, to, t->options_.ease);
  t->apply(0);
  return t;
}

eng::Ref<Tween> Tween::value(eng::SceneObject& host, float from, float to, float seconds,
                             std::function<void(float)> onValue, TweenOptions options) {
  Tween* t = attach(host, seconds, std::move(options));
  t->impl_->kind = Impl::Kind::Value;
  t->impl_->from = {from, 0, 0};
  t->impl_->to = {to, 0, 0};
  t->impl_->onValue = std::move(onValue);
  t->impl_->curve = makeCurve(t->impl_->from, t->impl_->to, t->options_.ease);
  // Calls onValue with the start value before value() returns, so whatever the callback captures
  // must be ready by then.
  t->apply(0);
  return t;
}

void Tween::cancelAll(eng::SceneObject& object) {
  for (Tween* t : object.getComponents<Tween>()) t->cancel();
}

// Leaves the object at the last applied value and does not call onComplete. Cancelling twice, or
// after the end, does nothing.
void Tween::cancel() {
  if (over_) return;
  over_ = true;
  eng::destroy(this);
}

bool Tween::running() const { return !over_; }

float Tween::progress() const {
  // Avoids dividing by zero: a tween without length is at 0 until its first update, which finishes
  // it.
  if (duration_ <= 0) return over_ ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void Tween::update() {
  if (over_) return;
  elapsed_ += options_.time == TweenTime::Real ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
  // Without the slack, a 1 s tween whose frames add up to 0.9999999 would need one more frame to
  // end.
  if (duration_ <= 0 || elapsed_ + kEndSlack >= duration_) {
    finish();
    return;
  }
  apply(progress());
}

void Tween::apply(float p) {
  Impl& d = *impl_;
  eng::Vec3 v;
  if (p >= 1.0f) {
    v = d.to;  // the end value exactly, whatever the easing's rounding
  } else {
    // A float argument seeks by fraction, so 0.25 samples the curve at 15000 of its 60000 units
    // whatever the tween's real length.
    const auto values = d.curve.seek(p, true);
    v = {values[0], values[1], values[2]};
  }
  eng::Transform& tr = transform();
  switch (d.kind) {
    case Impl::Kind::MoveLocal:
      tr.localPosition = v;
      break;
    case Impl::Kind::ScaleLocal:
      tr.localScale = v;
      break;
    case Impl::Kind::RotateAround:
      // The turn is multiplied on the right, so the axis is taken in the object's own starting
      // frame.
      tr.localRotation = (d.startRotation * eng::Quat::angleAxis(v.x, d.axis)).normalized();
      break;
    case Impl::Kind::Value:
      if (d.onValue) d.onValue(v.x);
      break;
  }
}

void Tween::finish() {
  apply(1.0f);
  // Raises a sum that ended within the slack to the full duration, so that progress() reads
  // exactly 1.
  elapsed_ = std::max(elapsed_, static_cast<double>(duration_));
  // Set before the callback runs, so that running() is already false there and a cancel() from it
  // does nothing.
  over_ = true;
  eng::destroy(this);
  // Taken out first: the callback may start tweens on this object or cancel this one.
  auto done = std::move(options_.onComplete);
  if (done) done();
}

}  // namespace services::kit
