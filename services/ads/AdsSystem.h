#pragma once
// The engine system of the simulated ads SDK, added by services::ads::install(). At the start of
// every frame it reads the screen and the network reachability for the worker, lets the worker run
// what is due by the frame's time (waiting for it), then delivers what waits for the main thread
// (callbacks when they are configured to arrive there, shows asked for from other threads); before the UI is
// drawn it lays the banner overlay out. A simulated restart brings the SDK back to a fresh process's state;
// destroying the system stops the worker.
#include <memory>

#include "engine/core/System.h"

namespace services::ads {

namespace detail {
class Core;
}

class AdsSystem final : public eng::System {
 public:
  explicit AdsSystem(std::shared_ptr<detail::Core> core);
  ~AdsSystem() override;

  void beginFrame() override;
  void drawScene() override;
  void reset() override;

  detail::Core& core() { return *core_; }

 private:
  std::shared_ptr<detail::Core> core_;
};

}  // namespace services::ads
