/*
 * Reports an event when play time passes each of a rising list of minute marks. awake() must build
 * the list before BeginSession starts the counting, which is driven either by a one-second
 * sequence or by update(). Both paths call CalculateSession and stop once it clears startSession.
 */
#include "game/analytics/TessikSessionTimeManager.h"

#include <cmath>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/analytics/PrivacyConsent.h"
#include "services/analytics/AnalyticsClient.h"

namespace gb {

std::string TessikSessionTimeManager::thresholdName(SessionThreshold value) {
  static const char* const kNames[] = {"Session_2_Minutes",  "Session_5_Minutes",  "Session_10_Minutes",
                                       "Session_15_Minutes", "Session_20_Minutes", "Session_25_Minutes",
                                       "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes",
                                       "Session_45_Minutes", "Session_50_Plus"};
  int index = static_cast<int>(value);
  // A value outside the table is returned as its number in text, so the lookup cannot read past
  // the array.
  if (index >= 0 && index < static_cast<int>(std::size(kNames))) return kNames[index];
  return std::to_string(index);
}

void TessikSessionTimeManager::awake() {
  setUpThresholds();
  BeginSession();
}

void TessikSessionTimeManager::setUpThresholds() {
  sessionThresholds.clear();
  sessionThresholds.push_back({2, SessionThreshold::Session_2_Minutes, false});
  // The two-minute entry is added above, so multiples of five start at value 1: 5 maps to 1, 10 to
  // 2 and 50 to 10, the last name in the table.
  int next = 1;
  for (int m = 2; m <= maxSessionThreshold; ++m) {
    if (m % 5 == 0) sessionThresholds.push_back({m, static_cast<SessionThreshold>(next++), false});
  }
}

void TessikSessionTimeManager::BeginSession() {
  startSession = true;
  if (sessionTimeMethod == SessionTimeMethods::TimedSequence) startSequence(AnalyzeSession());
}

eng::Sequence TessikSessionTimeManager::AnalyzeSession() {
  while (true) {
    co_await eng::WaitRealtime{1.0f};
    // Checked after the wait, so a session stopped meanwhile is not counted once more.
    if (!startSession) co_return;
    CalculateSession();
  }
}

void TessikSessionTimeManager::update() {
  if (sessionTimeMethod == SessionTimeMethods::EachFrame && startSession) CalculateSession();
}

void TessikSessionTimeManager::CalculateSession() {
  // Measured from application start, not from BeginSession. At 754.8 s this gives 754, hence 12
  // minutes and 34 seconds.
  sessionTime = std::floor(eng::Time::realtimeSinceStartup());
  sessionMinutes = std::floor(sessionTime / 60.0f);
  sessionSeconds = std::floor(std::fmod(sessionTime, 60.0f));
  // One mark at most is handled per call, so after a long gap the missed marks go out on
  // successive calls. This relies on the list being in ascending order.
  if (currentThresholdIndex < static_cast<int>(sessionThresholds.size())) {
    SessionThresholdProperity& next = sessionThresholds[currentThresholdIndex];
    if (sessionMinutes >= static_cast<float>(next.SessionThreshold)) {
      next.isDone = true;
      SendAnalytics(thresholdName(next.thresholdsState));
      ++currentThresholdIndex;
    }
  } else {
    // Reached on the call after the last mark was reported.
    startSession = false;
  }
}

namespace {
void logMilestone(const std::string& eventName) {
  try {
    services::analytics::AnalyticsClient::logEvent(eventName);
  } catch (const std::exception& e) {
    eng::Log::write(std::string("Exception: ") + e.what());
  }
}
}  // namespace

void TessikSessionTimeManager::SendAnalytics(const std::string& eventName) {
  // A held milestone is logged later from its own copy of the name, without needing this
  // component.
  if (PrivacyConsent::admit(eventName, [eventName] { logMilestone(eventName); }) ==
      PrivacyConsent::Verdict::Send)
    logMilestone(eventName);
}

}  // namespace gb
