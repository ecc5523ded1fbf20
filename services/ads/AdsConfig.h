#pragma once
// How the simulated ads SDK behaves: per ad unit fill rate, load latency, show failures, paid
// values and serving adapter; the mediation adapters initialization reports; the fault switch;
// the test ad's timings; the seed. Read from JSON (content/config/ads.json is the shipped one):
//
//   {
//     "seed": 7,
//     "initLatencySeconds": 0.4,
//     "currencyCode": "USD", "precision": "Estimated",
//     "closeDelaySeconds": 3, "rewardSeconds": 5,
//     "closedBeforeFocus": false,
//     "adapters": [{"name": "...", "state": "ready" | "not ready", "description": "...", "latencyMillis":
//     120}], "defaultUnit": {"fillRate": 0.9, "loadLatencySeconds": [0.4, 1.2], "showFailureRate": 0,
//                     "paidMicros": [1000, 20000], "adapter": "com.example.SomeAdapter",
//                     "rewardType": "Reward", "rewardAmount": 1},
//     "units": {"ad-unit-id": {...the same members; missing ones come from defaultUnit}},
//     (an ad unit not listed under "units" behaves as defaultUnit)
//     "faults": {"duplicate": false, "outOfOrder": false, "delaySeconds": 0, "holdSeconds": 0.25}
//   }
//
// Every member is optional. A value of the wrong type or out of range is logged and the default
// kept; a file that cannot be read or parsed is logged and the built-in defaults are used.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "services/ads/AdTypes.h"

namespace services::ads {

struct UnitConfig {
  double fillRate = 0.9;                                    // 0..1: the share of loads that get an ad
  double minLatencySeconds = 0.4, maxLatencySeconds = 1.2;  // a load's latency, uniform in range
  double showFailureRate = 0;                               // 0..1: the share of shows that fail
  int64_t minPaidMicros = 1000, maxPaidMicros = 20000;      // a paid event's value, uniform
  std::string adapterClassName = "com.gearbolt.ads.mediation.SimulatedNetworkAdapter";
  std::string rewardType = "Reward";  // what a rewarded kind of the unit earns
  double rewardAmount = 1;
};

struct AdapterConfig {
  std::string name;
  AdapterStatus status;
};

// Misbehaviour on purpose, for tests of the code that handles callbacks.
struct FaultInjection {
  bool duplicate = false;   // every callback is delivered twice
  bool outOfOrder = false;  // each callback is held until the next one, which overtakes it (a
                            // held callback with no successor goes out holdSeconds later)
  double delaySeconds = 0;  // every callback arrives this much later
  double holdSeconds = 0.25;
  bool any() const { return duplicate || outOfOrder || delaySeconds > 0; }
};

struct AdsConfig {
  uint64_t seed = 1;
  double initLatencySeconds = 0.4;
  std::string currencyCode = "USD";
  PrecisionType precision = PrecisionType::Estimated;
  double closeDelaySeconds = 3;  // interstitial and app-open: the close control shows after this
  double rewardSeconds = 5;      // rewarded kinds: the countdown to the reward
  // The order of the two signals of a close. false: the app gets its focus back first and the
  // closed callback follows. true: the closed callback goes out first and the focus comes back
  // two frames after it was delivered (so a callback handed to the main thread has been handled).
  bool closedBeforeFocus = false;
  std::vector<AdapterConfig> adapters;
  UnitConfig defaultUnit;
  std::map<std::string, UnitConfig> units;
  FaultInjection faults;

  // The built-in configuration: a few adapters, every unit filled 90% of the time.
  static AdsConfig defaults();
  // Parses JSON text over the built-in defaults; problems are logged with `source` and skipped.
  static AdsConfig fromJson(const std::string& text, const std::string& source);
  // Reads a file; a missing or broken file is logged and gives the defaults.
  static AdsConfig fromFile(const std::filesystem::path& file);

  const UnitConfig& unit(const std::string& adUnitId) const;
};

}  // namespace services::ads
