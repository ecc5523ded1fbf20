// The ads configuration: any text gives a configuration whose numbers are within their ranges.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "services/ads/AdsConfig.h"

namespace {

// The checks negate an in-range test because a NaN fails every comparison: "x < 0 || x > 1" would
// let it pass, while this form reports it. The chained limits bound both ends, so min <= max <=
// 600 caps the minimum too.
void checkUnit(const services::ads::UnitConfig& u) {
  if (!(u.fillRate >= 0 && u.fillRate <= 1)) fuzz::fail("fillRate out of 0..1");
  if (!(u.showFailureRate >= 0 && u.showFailureRate <= 1)) fuzz::fail("showFailureRate out of 0..1");
  if (!(u.minLatencySeconds >= 0 && u.minLatencySeconds <= u.maxLatencySeconds && u.maxLatencySeconds <= 600))
    fuzz::fail("latency range");
  if (!(u.minPaidMicros >= 0 && u.minPaidMicros <= u.maxPaidMicros && u.maxPaidMicros <= 1'000'000'000'000))
    fuzz::fail("paid range");
  if (!(u.rewardAmount >= 0 && u.rewardAmount <= 1e9)) fuzz::fail("reward amount");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  // Nothing catches here, so an exception leaving fromJson ends the process: malformed text has to
  // give a configuration as well.
  const auto c = services::ads::AdsConfig::fromJson(std::string(fuzz::text(data, size)), "fuzz");
  checkUnit(c.defaultUnit);
  for (const auto& [id, unit] : c.units) checkUnit(unit);
  for (const auto& a : c.adapters)
    if (a.status.latencyMillis < 0) fuzz::fail("negative adapter latency");
  // Both ends are allowed, so 0 and 600 pass, and a NaN fails as in checkUnit.
  for (double s : {c.initLatencySeconds, c.closeDelaySeconds, c.rewardSeconds, c.faults.delaySeconds,
                   c.faults.holdSeconds})
    if (!(s >= 0 && s <= 600)) fuzz::fail("seconds out of 0..600");
  return 0;
}
