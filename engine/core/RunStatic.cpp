#include "engine/core/RunStatic.h"

#include <mutex>

namespace eng {
namespace {

// Registration happens during static initialisation of arbitrary translation units, so the list
// head is a function-local static.
struct Registry {
  std::mutex mutex;
  RunStaticBase* head = nullptr;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

RunStaticBase::RunStaticBase() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  next_ = r.head;
  if (r.head) r.head->prev_ = this;
  r.head = this;
}

RunStaticBase::~RunStaticBase() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (prev_)
    prev_->next_ = next_;
  else
    r.head = next_;
  if (next_) next_->prev_ = prev_;
}

void RunStatics::resetAll() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (RunStaticBase* s = r.head; s; s = s->next_) s->reset();
}

}  // namespace eng
