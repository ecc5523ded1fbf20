/*
 * Joins a component to its scene object, the world and the scheduler. The object supplies
 * transform, name and active state, while changes of the enabled flag go to the current runtime's
 * world and sequences to its scheduler.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace eng {

uint32_t nextComponentTypeId() {
  static std::atomic<uint32_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

void Component::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The flag is already changed here, so isActiveAndEnabled() gives the new answer during this
  // call.
  Runtime::current().world().onEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !destroying_;
}

SequenceHandle Component::startSequence(Sequence sequence) {
  if (!object_ || !object_->activeInHierarchy() || destroying_) {
    // object_ is null until the component is attached, hence the "?" in place of a path.
    Log::write("A sequence could not be started because '" + (object_ ? object_->path() : std::string("?")) +
               "' is inactive");
    return {};
  }
  return Runtime::current().scheduler().start(this, std::move(sequence));
}

void Component::stopAllSequences() { Runtime::current().scheduler().stopOwnedBy(this); }

}  // namespace eng
