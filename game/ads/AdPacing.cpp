/*
 * Decides whether a paced ad may go up now, using state that only the owner's reports change: a
 * session start, each paced show and each rewarded close. The check itself just reads that state,
 * so an ad counts toward the caps only once fullScreenShown is called for it. startSession wipes
 * the count and both times, so it belongs before the other calls.
 */
#include "game/ads/AdPacing.h"

#include <cmath>
#include <cstdio>

namespace gb {

namespace {
std::string secondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", std::max(0.0, s));
  return buf;
}
}  // namespace

void AdPacing::startSession(bool firstSession) {
  *this = AdPacing{};
  firstSession_ = firstSession;
}

// The first limit that refuses supplies the text. The comparisons are strict: with a 30 s interval
// and a show at 100, a call at 129 is refused with "1.0 s left" and one at 130 passes.
std::optional<std::string> AdPacing::refusal(double now, const AdPacingLimits& limits) const {
  if (firstSession_ && limits.firstSessionGraceSeconds > 0 && now < limits.firstSessionGraceSeconds)
    return "first-session grace: " + secondsText(limits.firstSessionGraceSeconds - now) + " left";
  if (limits.sessionCap > 0 && shown_ >= limits.sessionCap)
    return "session cap of " + std::to_string(limits.sessionCap) + " reached";
  if (limits.minIntervalSeconds > 0 && lastShown_ && now - *lastShown_ < limits.minIntervalSeconds)
    return "minimum interval: " + secondsText(limits.minIntervalSeconds - (now - *lastShown_)) + " left";
  if (limits.afterRewardedSeconds > 0 && lastRewardedClosed_ &&
      now - *lastRewardedClosed_ < limits.afterRewardedSeconds)
    return "after a rewarded ad: " + secondsText(limits.afterRewardedSeconds - (now - *lastRewardedClosed_)) +
           " left";
  return std::nullopt;
}

void AdPacing::fullScreenShown(double now) {
  ++shown_;
  lastShown_ = now;
}

void AdPacing::rewardedClosed(double now) { lastRewardedClosed_ = now; }

}  // namespace gb
