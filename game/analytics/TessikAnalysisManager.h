#pragma once
// TessikAnalysisManager: the game's single reporter of analytics events. A component that lives
// for the whole run: when it wakes it becomes `Instance` (the last one created wins) and marks its
// object to survive scene loads. It forwards events to the engine's analytics service
// (services::analytics::EngineAnalytics) or to the app-analytics service client
// (services::analytics::AnalyticsClient), chosen by `analyticsType` where an operation says
// "by type"; the game-version, graphic-memory and custom events always go to the service client,
// the ad-state and cross-promotion events always to the engine's service.
//
// Failures of the service client are caught, written to the log ("Exception: " + message) and
// swallowed; only the game-version event is retried (at the next AdAnalysis). Engine-service calls
// are not wrapped (they do not throw). Main thread.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "services/ads/AdTypes.h"
#include "services/analytics/EngineAnalytics.h"

namespace gb {

class TessikAnalysisManager : public eng::Component {
 public:
  // Backend of the "by type" operations. SOCIAL sends nothing; NONE sends nothing and logs
  // "No analytics sent".
  enum class AnalyticsType { ENGINE = 0, SERVICE = 1, SOCIAL = 2, NONE = 3 };

  // The manager most recently created in this run; none before the first one and once it is
  // destroyed. Callers test it and skip their event when it is none.
  static inline eng::RunStatic<eng::Ref<TessikAnalysisManager>> Instance;

  // ---- settings
  AnalyticsType analyticsType = AnalyticsType::ENGINE;
  // Seam to the ad manager's `sendAdPaidEvents` switch, read by PaidAdAnalytics at each paid
  // event. The ad manager installs it; while it is unset paid events are reported (the ad
  // manager subscribes to paid events only while its switch is on).
  std::function<bool()> sendAdPaidEvents;

  // ---- state
  // True until "Game_Version" has been logged successfully in this run.
  bool isFirstTime = true;

  void awake() override;

  // ---- events
  void AdAnalysis(const std::string& adType);
  void GameVersion();
  void miniEvents(const std::string& eventType);
  void LevelStartAnalysis(const std::string& level);
  void LevelCompleteAnalysis(const std::string& level);
  void LevelWinAnalysis(const std::string& level);
  void LevelLoseAnalysis(const std::string& level);
  void DeviceSettings(const std::string& Analysis);
  void checkGraphicMemory(const std::string& deviceModel, const std::string& DeviceGraphicsMemory);
  void AdStates(const std::string& adType);
  void CrossPromoAds(const std::string& adType, const std::string& status);
  void CustomEvent(const std::string& text);
  // Accept a remote-configuration fetch-state name and send nothing.
  void sendRemoteConfigAnalytics(const std::string& eventName);
  void sendRemoteConfigDeviceAnalytics(const std::string& eventName);

  // Reports one paid event of the ad kind `adString` (an ad type's or banner kind's value name).
  // ENGINE: one "paid_ad_impressions" event per call. SERVICE: the revenue is added to the stored
  // accumulator "tROAS" + adString, and "paid_ad_impressions_new" is sent once the sum reaches
  // 0.01 (the accumulator is then reset to "0"; after a failed send it keeps its earlier value).
  // An accumulator that cannot be read as a number counts as 0, with a log line. `type` is unused.
  void PaidAdAnalytics(const std::string& adString, const services::ads::ResponseInfo& info,
                       const services::ads::AdValue& args, const std::string& type = "");

 private:
  // True when the consent answer holds back or drops `event` (see PrivacyConsent); a held event
  // runs `op` on this manager once it may go out (if the manager is still there).
  bool withheld(const std::string& event, std::function<void(TessikAnalysisManager&)> op);
  bool replaying_ = false;
  // The "by type" rule: the engine's service, the service client (its failures caught and
  // logged), "No analytics sent", or nothing, as analyticsType says.
  void sendByType(const std::function<void()>& engine, const std::function<void()>& service) const;
  void levelEvent(const std::string& engineName, const std::string& serviceParameter,
                  const std::string& level);
  void AddEngineEvent(const std::string& EventName, const services::analytics::Dictionary& data);
  std::string getAdValue(const std::string& str);
  void setAdValue(const std::string& str, const std::string& val);
};

// The decimal texts of the revenue accumulators. Written in one fixed format (decimal point, no
// grouping, up to 15 significant digits: "0.004", "0"); read in that format and in a device format
// with a decimal comma ("0,004"). Leading and trailing white space, a leading sign and an exponent
// are accepted. Returns false (out untouched) for anything else.
std::string formatRevenue(double value);
bool parseRevenue(const std::string& text, double& out);

}  // namespace gb
