/*
 * Reads a task's shared completion state, records failure in it and lets a sequence wait on it.
 */
#include "game/util/DispatcherTask.h"

#include <cassert>

namespace gb {

bool DispatcherTask::result() const {
  const int status = state_->status.load(std::memory_order_acquire);
  assert(status != kPending && "DispatcherTask::result() read before the task completed");
  if (status == kFailed) std::rethrow_exception(state_->error);
  return status == kSucceeded;
}

std::exception_ptr DispatcherTask::exception() const { return isFaulted() ? state_->error : nullptr; }

void DispatcherTask::fail(std::exception_ptr e) const {
  // The error is stored before the releasing status store, so a thread that loads kFailed with
  // acquire also sees the exception.
  state_->error = std::move(e);
  state_->status.store(kFailed, std::memory_order_release);
}

DispatcherTask::Awaiter DispatcherTask::operator co_await() const {
  // The lambda holds its own reference to the state, keeping it alive while the wait polls it.
  return Awaiter{
      *this, eng::WaitUntil{[s = state_] { return s->status.load(std::memory_order_acquire) != kPending; }}};
}

}  // namespace gb
