#include "engine/core/UserWarning.h"

#include <errno.h>

#include <iostream>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace eng {
namespace {

struct WarningState {
  std::mutex mutex;
  std::set<std::string, std::less<>> warned;
  std::ostream* stream = nullptr;
};

WarningState& state() {
  static WarningState s;
  return s;
}

}  // namespace

void warnUser(std::string_view topic, std::string_view text) {
  WarningState& s = state();
  {
    std::lock_guard lock(s.mutex);
    if (!s.warned.emplace(topic).second) return;
    std::ostream& out = s.stream ? *s.stream : std::cerr;
    out << program_invocation_short_name << ": warning: " << text << std::endl;
  }
  Log::write(std::string("Warning: ") + std::string(text));
}

void setUserWarningStream(std::ostream* stream) {
  std::lock_guard lock(state().mutex);
  state().stream = stream;
}

void resetUserWarnings() {
  std::lock_guard lock(state().mutex);
  state().warned.clear();
}

}  // namespace eng
