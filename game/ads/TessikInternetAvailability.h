#pragma once
// The internet checker: probes a list of web addresses (GET, 7 s time-out) and reports whether
// any answers. Network::IsAvailable is the entry point; ConnectionManager is the component that
// runs the probes as timed sequences in real time, on an object "ConnectionManager" created on
// first use and kept across scene loads (the start-up check must outlive the boot scene). WebsiteSettings is
// the data record "WebsiteSettingsData" listing the probe addresses.
//
// One check calls its callback exactly once: Working at the first probe that succeeds, or
// CannotReachWebsite when every probe has failed (at once when the list is empty). While a check
// runs, and after one succeeded, IsAvailable answers NetorkCardDisabled at once without probing.
// When the checker object goes away while a check runs (its probes end with it), that
// check ends without an answer and AdConstants::isInternetBeingChecked is cleared, so the next
// IsAvailable probes again.
// Main thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Sequence.h"

namespace eng {
class ResourceRegistry;
}

namespace gb::TessikInternetAvailability {

enum class ConnectionResult { Working = 0, NetorkCardDisabled = 1, CannotReachWebsite = 2 };
const char* connectionResultName(ConnectionResult result);

using ConnectionCallback = std::function<void(ConnectionResult)>;

struct WebsiteSettings {
  std::vector<std::string> websitesToPing;
};

class ConnectionManager : public eng::Component {
 public:
  static inline eng::RunStatic<eng::Ref<ConnectionManager>> instance;

  // Probes still outstanding in the running check.
  int availableServers = 0;
  // This check has ended (first success, or the last probe failed).
  bool isInternetAvailable = false;

  // The registered checker; creates the object "ConnectionManager" with one when there is none.
  static ConnectionManager& Instance();

  void awake() override;
  void onDestroy() override;

  void CheckConnection(const ConnectionCallback& callback);
  void ConnectionFailed(const ConnectionCallback& callback);

 private:
  eng::Sequence TestURL(std::string address, ConnectionCallback callback);
};

struct Network {
  static void IsAvailable(ConnectionCallback callback);
};

// Registers the record "WebsiteSettingsData" with these probe addresses.
void registerWebsiteSettings(eng::ResourceRegistry& registry, std::vector<std::string> websitesToPing);

}  // namespace gb::TessikInternetAvailability
