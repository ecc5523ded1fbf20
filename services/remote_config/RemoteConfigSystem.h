#pragma once
// The runtime's remote-configuration system: owns the client of the run (the default instance)
// and runs the remote-config pass at the start of every frame, after the engine's web requests
// have advanced: the client picks up a finished fetch and applies the activations asked for
// before this pass, then every task continuation queued so far runs, in queueing order, until the
// queue is empty (a continuation queued from inside the pass runs in it too).
//
// The client and the queue live for one run: a simulated app restart cancels the running fetch
// and the pending activations, drops the queued continuations and gives the client a fresh start
// (no defaults, no fetch info, active values reloaded from the data directory). Main thread only.
#include <deque>
#include <functional>
#include <string>

#include "engine/core/System.h"
#include "services/remote_config/RemoteConfig.h"

namespace eng {
class Runtime;
}

namespace services::remote_config {

class RemoteConfigSystem final : public eng::System {
 public:
  explicit RemoteConfigSystem(RemoteConfig::Settings settings) : client_(std::move(settings)) {}

  RemoteConfig& client() { return client_; }
  void post(std::function<void()> work) { queue_.push_back(std::move(work)); }

  void beginFrame() override;
  void reset() override;

 private:
  RemoteConfig client_;
  std::deque<std::function<void()>> queue_;
};

// The file of activated values in a data directory.
inline constexpr const char* kActivatedValuesFile = "remote_config.json";

// Adds the RemoteConfigSystem to the runtime (once; a later call only sets the endpoint), with
// its activated values in the runtime's data directory (none kept when it is empty) and its
// fetches sent to {baseUrl}/remote-config over eng::Web.
void install(eng::Runtime& runtime, const std::string& baseUrl);
// The same with another transport (tests).
void install(eng::Runtime& runtime, const std::string& baseUrl, RemoteConfig::Transport transport);

}  // namespace services::remote_config
