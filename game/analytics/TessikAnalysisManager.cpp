/*
 * Passes each game event through the consent gate, then to the engine's analytics, the service
 * client or neither. A reporting method first calls withheld() with a closure that repeats the
 * same call; if the event must wait, the method returns and the closure calls it again later with
 * replaying_ set. By-type events then go through sendByType, while the others address one backend
 * directly. PaidAdAnalytics makes its own choice of backend, because its service path also keeps a
 * running revenue total in the preferences.
 */
#include "game/analytics/TessikAnalysisManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/analytics/PrivacyConsent.h"
#include "game/state/PlayerPrefsKeys.h"
#include "services/analytics/AnalyticsClient.h"

namespace gb {

namespace ea = services::analytics;

namespace {

// Runs one service-client call; a failure is logged and swallowed. True when it went through.
template <class F>
bool guarded(F&& call) {
  // Only exceptions derived from std::exception are caught here; others pass through to the
  // caller.
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    eng::Log::write(std::string("Exception: ") + e.what());
    return false;
  }
}

// In whole currency units, not micros: 0.01 equals 10000 micros.
constexpr double kReportThreshold = 0.01;

}  // namespace

// to_chars ignores the locale, so the decimal mark is a point on any device. Fifteen digits hide
// binary rounding: 0.1 + 0.2 is written as "0.3", not 0.30000000000000004. Very large or small
// values come out with an exponent, which parseRevenue reads back.
std::string formatRevenue(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

bool parseRevenue(const std::string& text, double& out) {
  size_t begin = text.find_first_not_of(" \t\r\n\f\v");
  if (begin == std::string::npos) return false;
  // One past the last visible character; the check above guarantees there is one.
  size_t end = text.find_last_not_of(" \t\r\n\f\v") + 1;
  std::string body = text.substr(begin, end - begin);
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a leading plus.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.erase(0, 1);
  }
  // A device format with a decimal comma: one comma and no point.
  if (body.find('.') == std::string::npos && body.find(',') == body.rfind(',')) {
    // "0,004" becomes "0.004", and "1,234" is read as 1.234. Text with a point or several commas,
    // such as "1,234.5" or "1,234,567", keeps its commas and fails below, as from_chars stops at
    // the first one. Without any comma both searches above return npos and compare equal, hence
    // the second check.
    size_t comma = body.find(',');
    if (comma != std::string::npos) body[comma] = '.';
  }
  // A lone sign leaves nothing to parse, and from_chars would itself accept a second minus,
  // turning "--1" into a number.
  if (body.empty() || body[0] == '+' || body[0] == '-') return false;
  double value = 0;
  auto result = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // The number must fill the whole text, so "0.5x" fails. The finite check is needed because
  // from_chars also parses "inf" and "nan".
  if (result.ec != std::errc() || result.ptr != body.data() + body.size() || !std::isfinite(value))
    return false;
  out = negative ? -value : value;
  return true;
}

void TessikAnalysisManager::awake() {
  Instance = eng::Ref<TessikAnalysisManager>(this);
  eng::dontDestroyOnLoad(&gameObject());
}

// The gate at the head of the reporting methods. True means the caller must return without
// sending, either because the event is queued or because it is dropped. The op passed in should
// repeat the caller's own call with the same arguments.
bool TessikAnalysisManager::withheld(const std::string& event,
                                     std::function<void(TessikAnalysisManager&)> op) {
  // A replayed op enters the same public method and reaches this gate again; the flag lets it pass
  // without a second query, nested events included.
  if (replaying_) return false;
  // A Ref rather than a plain this: the closure may wait in the queue until after this component
  // is destroyed, and then get() yields null and the event is skipped.
  eng::Ref<TessikAnalysisManager> self(this);
  const auto verdict = PrivacyConsent::admit(event, [self, op = std::move(op)] {
    if (TessikAnalysisManager* m = self.get()) {
      m->replaying_ = true;
      op(*m);
      m->replaying_ = false;
    }
  });
  // Held and Dropped look the same to the caller, since the queue now owns any later sending.
  return verdict != PrivacyConsent::Verdict::Send;
}

// Picks one of two ready-made calls and runs it before returning, so callers may capture their
// arguments by reference. Just the service call is wrapped in guarded().
void TessikAnalysisManager::sendByType(const std::function<void()>& engine,
                                       const std::function<void()>& service) const {
  switch (analyticsType) {
    case AnalyticsType::ENGINE:
      engine();
      break;
    case AnalyticsType::SERVICE:
      guarded(service);
      break;
    case AnalyticsType::NONE:
      eng::Log::write("No analytics sent");
      break;
    case AnalyticsType::SOCIAL:
      break;
  }
}

void TessikAnalysisManager::AdAnalysis(const std::string& adType) {
  // Captured by value because the closure can outlive the caller's string. The methods below
  // follow the same pattern.
  if (withheld("Ads_Analysis", [adType](TessikAnalysisManager& m) { m.AdAnalysis(adType); })) return;
  sendByType(
      [&] {
        ea::EngineAnalytics::customEvent("Ads_Analysis", {{eng::Application::version(), adType}});
      },
      [&] { ea::AnalyticsClient::logEvent("Ads_Analysis", "Ads", adType); });
  // Reached once the ad event itself has passed the gate. The version event is tried after each
  // such call until one attempt succeeds and clears isFirstTime.
  if (isFirstTime) GameVersion();
}

// Goes to the service client whatever analyticsType says. Its name is the strictly necessary one,
// so it is still sent after a decline, though it waits in the queue while no answer exists. The
// flag changes only when the client call did not throw.
void TessikAnalysisManager::GameVersion() {
  if (withheld("Game_Version", [](TessikAnalysisManager& m) { m.GameVersion(); })) return;
  if (guarded([] {
        ea::AnalyticsClient::logEvent("Game_Version", "Version", "V_" + eng::Application::version());
      }))
    isFirstTime = false;
}

void TessikAnalysisManager::miniEvents(const std::string& eventType) {
  if (withheld("Mini_Events", [eventType](TessikAnalysisManager& m) { m.miniEvents(eventType); })) return;
  sendByType(
      [&] {
        ea::EngineAnalytics::customEvent("Mini_Events", {{"Events", eventType}});
      },
      [&] { ea::AnalyticsClient::logEvent("Mini_Events", "Events", eventType); });
}

// The four level events: an engine event of its own name, or "Levels" with one parameter.
void TessikAnalysisManager::levelEvent(const std::string& engineName, const std::string& serviceParameter,
                                       const std::string& level) {
  // Consent is asked under the engine name for both backends. For level "5", LevelStartAnalysis
  // yields the engine event "level_start" with level_index "5", or the service event "Levels" with
  // "Started" set to "5".
  if (withheld(engineName, [engineName, serviceParameter, level](TessikAnalysisManager& m) {
        m.levelEvent(engineName, serviceParameter, level);
      }))
    return;
  sendByType(
      [&] {
        AddEngineEvent(engineName, {{"level_index", level}});
      },
      [&] { ea::AnalyticsClient::logEvent("Levels", serviceParameter, level); });
}

void TessikAnalysisManager::LevelStartAnalysis(const std::string& level) {
  levelEvent("level_start", "Started", level);
}
void TessikAnalysisManager::LevelCompleteAnalysis(const std::string& level) {
  levelEvent("level_complete", "Completed", level);
}
void TessikAnalysisManager::LevelWinAnalysis(const std::string& level) {
  levelEvent("level_Win", "Win", level);
}
void TessikAnalysisManager::LevelLoseAnalysis(const std::string& level) {
  levelEvent("level_Lose", "Lose", level);
}

void TessikAnalysisManager::DeviceSettings(const std::string& Analysis) {
  if (withheld("Device_Settings", [Analysis](TessikAnalysisManager& m) { m.DeviceSettings(Analysis); }))
    return;
  sendByType(
      [&] {
        // The two backends use different parameter names for the same value, "Type" here and
        // "Device_Type" for the service.
        ea::EngineAnalytics::customEvent("Device_Settings", {{"Type", Analysis}});
      },
      [&] { ea::AnalyticsClient::logEvent("Device_Settings", "Device_Type", Analysis); });
}

void TessikAnalysisManager::checkGraphicMemory(const std::string& deviceModel,
                                               const std::string& DeviceGraphicsMemory) {
  if (withheld("Graphic_Memory", [deviceModel, DeviceGraphicsMemory](TessikAnalysisManager& m) {
        m.checkGraphicMemory(deviceModel, DeviceGraphicsMemory);
      }))
    return;
  guarded([&] {
    // Model and memory are joined into one parameter value: "X" and "2048" give "X_2048".
    ea::AnalyticsClient::logEvent("Graphic_Memory", "Device_Info_Memory",
                                  deviceModel + "_" + DeviceGraphicsMemory);
  });
}

void TessikAnalysisManager::AdStates(const std::string& adType) {
  if (withheld("Ads_States", [adType](TessikAnalysisManager& m) { m.AdStates(adType); })) return;
  // The application version is the parameter name and the ad type its value, so results split by
  // version.
  ea::EngineAnalytics::customEvent("Ads_States", {{eng::Application::version(), adType}});
}

void TessikAnalysisManager::CrossPromoAds(const std::string& adType, const std::string& status) {
  if (withheld("CrossPromotions",
               [adType, status](TessikAnalysisManager& m) { m.CrossPromoAds(adType, status); }))
    return;
  // Kind and status share one value under the version: "Icon" with "Shown" would be sent as
  // "Icon_Shown".
  ea::EngineAnalytics::customEvent("CrossPromotions", {{eng::Application::version(), adType + "_" + status}});
}

void TessikAnalysisManager::CustomEvent(const std::string& text) {
  // The text serves as the event name, both for the consent check and for the client.
  if (withheld(text, [text](TessikAnalysisManager& m) { m.CustomEvent(text); })) return;
  guarded([&] { ea::AnalyticsClient::logEvent(text); });
}

void TessikAnalysisManager::sendRemoteConfigAnalytics(const std::string&) {}
void TessikAnalysisManager::sendRemoteConfigDeviceAnalytics(const std::string&) {}

void TessikAnalysisManager::AddEngineEvent(const std::string& EventName, const ea::Dictionary& data) {
  ea::EngineAnalytics::customEvent(EventName, data);
}

std::string TessikAnalysisManager::getAdValue(const std::string& str) {
  // An ad kind with no stored total yields the default text, so the caller gets a string to parse
  // in either case.
  return eng::Prefs::getString(keys::troasKey(str), keys::kTROASDefault);
}

void TessikAnalysisManager::setAdValue(const std::string& str, const std::string& val) {
  eng::Prefs::setString(keys::troasKey(str), val);
}

void TessikAnalysisManager::PaidAdAnalytics(const std::string& adString,
                                            const services::ads::ResponseInfo& info,
                                            const services::ads::AdValue& args, const std::string& /*type*/) {
  // Asked before the consent gate, so events switched off now never enter the queue. A held event
  // asks again when it is replayed, and the setting at that moment decides.
  if (sendAdPaidEvents && !sendAdPaidEvents()) return;
  if (withheld("paid_ad_impressions",
               [adString, info, args](TessikAnalysisManager& m) { m.PaidAdAnalytics(adString, info, args); }))
    return;
  const std::string precision = services::ads::precisionName(args.precision);
  switch (analyticsType) {
    case AnalyticsType::ENGINE:
      ea::EngineAnalytics::customEvent("paid_ad_impressions",
                                       {{"valueMicros", std::to_string(args.valueMicros)},
                                        {"currency", args.currencyCode},
                                        {"precision", precision},
                                        {"network", info.mediationAdapterClassName}});
      break;
    case AnalyticsType::SERVICE: {
      // The revenue in currency units, in single precision, kept to seven significant digits.
      float units = static_cast<float>(args.valueMicros) / 1000000.0f;
      char digits[48];
      // For 4000 micros the float is slightly above 0.004, and seven digits bring it back to
      // "0.004". snprintf follows the C locale and may write a decimal comma, which parseRevenue
      // accepts.
      std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(units));
      double current = 0;
      parseRevenue(digits, current);
      eng::Log::write("currentImpressionRevenue    " + formatRevenue(current));

      const std::string stored = getAdValue(adString);
      double previous = 0;
      if (!parseRevenue(stored, previous)) {
        eng::Log::write("tROAS" + adString + ": stored revenue \"" + stored +
                        "\" is not a number; counted as 0");
        previous = 0;
      }
      eng::Log::write("previousTroasCache    " + formatRevenue(previous));

      // Sum kept to 15 significant digits, so decimal inputs add up to decimal totals.
      double total = 0;
      // Formatting and parsing the sum removes binary residue before the comparison. A stored
      // "0.004" plus 0.004 gives 0.008, which stays below the threshold and is stored; a further
      // 0.004 gives 0.012, which is sent as the value, and the stored total returns to "0".
      parseRevenue(formatRevenue(previous + current), total);
      eng::Log::write("currentTroasCache    " + formatRevenue(total));

      if (total >= kReportThreshold) {
        // The result matters here: the total is reset just when the client accepted the event.
        bool sent = guarded([&] {
          ea::AnalyticsClient::logEvent("paid_ad_impressions_new",
                                        {{"value", total},
                                         {"currency", args.currencyCode},
                                         {"precision", precision},
                                         {"network", info.mediationAdapterClassName}});
        });
        if (sent) setAdValue(adString, "0");
      } else {
        setAdValue(adString, formatRevenue(total));
      }
      break;
    }
    case AnalyticsType::NONE:
      eng::Log::write("No analytics sent");
      break;
    case AnalyticsType::SOCIAL:
      break;
  }
}

}  // namespace gb
