/*
 * Keeps the topics that have warned in one set behind a mutex. Inserting the topic decides who
 * logs, so concurrent callers write one line, and the lock is released before the log call.
 */
#include "engine/core/UserWarning.h"

#include <mutex>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace eng {
namespace {

struct WarningState {
  std::mutex mutex;
  std::set<std::string, std::less<>> warned;
};

WarningState& state() {
  static WarningState s;
  return s;
}

}  // namespace

void warnUser(std::string_view topic, std::string_view text) {
  {
    std::lock_guard lock(state().mutex);
    if (!state().warned.emplace(topic).second) return;
  }
  Log::warn(text);
}

void resetUserWarnings() {
  std::lock_guard lock(state().mutex);
  state().warned.clear();
}

}  // namespace eng
