// Remote configuration at start-up: fetch, completion, taking the values (the device profile among
// them), and the switches read at the moment of use.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/AdController.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "services/remote_config/RemoteConfig.h"
#include "services/remote_config/RemoteConfigSystem.h"

namespace gb {

namespace rc = services::remote_config;

namespace {

// Fetches the remote configuration at start-up, stores its values and then starts the ads.
// FetchRemoteConfig begins an asynchronous fetch whose result comes back to FetchComplete on the
// main thread. A successful fetch goes through FetchKeysFromRemoteConfig, which fills fetchValue
// and jsonDefaultValue before InitializeAds; a failed one calls InitializeAds directly with the
// local profile. Apart from this sequence, the remoteBool and remoteNumber readers ask the client
// at each call, and the pacing check builds its limits from them.
TessikAnalysisManager* analytics() { return TessikAnalysisManager::Instance.get().get(); }

void reportFetchState(const std::string& name) {
  if (TessikAnalysisManager* a = analytics()) a->sendRemoteConfigAnalytics(name);
}

void reportDeviceState(const std::string& name) {
  if (TessikAnalysisManager* a = analytics()) a->sendRemoteConfigDeviceAnalytics(name);
}

// Runtime::current() is asked only after exists() has confirmed a runtime, so the readers can be
// called without one.
bool remoteConfigInstalled() {
  return eng::Runtime::exists() && eng::Runtime::current().findSystem<rc::RemoteConfigSystem>() != nullptr;
}

}  // namespace

bool AdController::remoteBool(const std::string& key) {
  if (!remoteConfigInstalled()) return false;
  return rc::RemoteConfig::defaultInstance().value(key).booleanValue();
}

// Reads a number of 0 or more, where 0 stands for no limit. A missing system or an empty text
// gives 0 silently; text without a leading number, a negative or a non-finite value gives 0 with a
// log line. For example, "abc", "-5" and "inf" all end as 0.
double AdController::remoteNumber(const std::string& key) {
  if (!remoteConfigInstalled()) return 0;
  const std::string text = rc::RemoteConfig::defaultInstance().value(key).stringValue();
  if (text.empty()) return 0;
  char* end = nullptr;
  // strtod stops at the first character it cannot use, so "30s" is accepted as 30.
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v) || v < 0) {
    eng::Log::write("Remote value " + key + " = \"" + text + "\" is not a number of 0 or more; no limit");
    return 0;
  }
  return v;
}

AdPacingLimits AdController::remotePacingLimits() {
  AdPacingLimits limits;
  limits.minIntervalSeconds = remoteNumber("FullScreenAdMinIntervalSeconds");
  // Clamped while still a double, since converting a value outside the range of int is undefined:
  // 5e9 becomes 1000000. The cast drops fractions, so 2.7 becomes 2.
  limits.sessionCap = static_cast<int>(std::min(remoteNumber("FullScreenAdSessionCap"), 1e6));
  limits.firstSessionGraceSeconds = remoteNumber("FirstSessionGraceSeconds");
  limits.afterRewardedSeconds = remoteNumber("AfterRewardedMinIntervalSeconds");
  return limits;
}

// Tells whether pacing forbids a full-screen ad now, and logs the reason if it does. The limits
// are read afresh for each question, so new remote values count from the next show.
bool AdController::pacedOut(const char* kind) const {
  const AdPacingLimits limits = remotePacingLimits();
  if (!limits.any()) return false;
  const auto why = pacing.refusal(eng::Time::realtimeSinceStartup(), limits);
  if (!why) return false;
  eng::Log::write(std::string("------ ") + kind + " AD PACED OUT (" + *why + ") -------");
  return true;
}

// Errors thrown while starting the fetch end here as a log line, so the caller need not handle
// them.
void AdController::FetchRemoteConfig() {
  try {
    FetchDataAsync();
  } catch (const std::exception& e) {
    eng::Log::write(e.what());
  }
}

void AdController::FetchDataAsync() {
  if (!remoteConfigInstalled())
    throw std::runtime_error("Remote configuration is not available in this build");
  // The fetch may outlive the controller. The continuation holds this reference and does nothing
  // if the controller is gone by then.
  eng::Ref<AdController> self(this);
  rc::RemoteConfig::defaultInstance().fetch(0).continueWithOnMainThread([self](const rc::Task<void>& task) {
    if (AdController* ads = self.get()) ads->FetchComplete(task);
  });
}

// The task's state is only reported; what happens next depends on the client's lastFetchStatus.
void AdController::FetchComplete(const rc::Task<void>& task) {
  try {
    if (task.isCanceled()) {
      reportFetchState("FETCH_CANCELED");
      eng::Log::write("Fetch canceled.");
    } else if (task.isFaulted()) {
      reportFetchState("FETCH_ERROR");
      eng::Log::write("Fetch encountered an error.");
    } else if (task.isCompleted()) {
      reportFetchState("FETCH_COMPLETED");
      eng::Log::write("Fetch completed successfully!");
    }
    rc::RemoteConfig& client = rc::RemoteConfig::defaultInstance();
    const rc::ConfigInfo info = client.info();
    switch (info.lastFetchStatus) {
      case rc::LastFetchStatus::Success: {
        client.activate().continueWithOnMainThread([](const rc::Task<bool>&) {
          reportFetchState("FETCH_COMPLETED_UNZIPPED");
          eng::Log::write("Remote data loaded and ready (last fetch time " +
                          rc::formatTime(rc::RemoteConfig::defaultInstance().info().fetchTime) + ").");
        });
        FetchKeysFromRemoteConfig();
        break;
      }
      case rc::LastFetchStatus::Failure:
        reportDeviceState("LOCAL_JSON");
        eng::Log::write(AdConstants::Colorize(
            "Remote configuration unavailable: using the local device profile", "Red", true));
        // The ads start with the local profile before the cause of the failure is reported.
        InitializeAds();
        if (info.lastFetchFailureReason == rc::FetchFailureReason::Throttled) {
          reportFetchState("FETCH_COMPLETED_UNZIPPING_THROTTLED");
          eng::Log::write("Fetch throttled until " + rc::formatTime(info.throttledEndTime));
        } else if (info.lastFetchFailureReason == rc::FetchFailureReason::Error) {
          reportFetchState("FETCH_COMPLETED_UNZIPPING_ERROR");
          eng::Log::write("Fetch failed for unknown reason");
        }
        break;
      case rc::LastFetchStatus::Pending:
        reportFetchState("FETCH_COMPLETED_UNZIPPED_PENDING");
        eng::Log::write("Latest Fetch call still pending.");
        break;
    }
  } catch (const std::exception& e) {
    eng::Log::write(e.what());
  }
}

// Copies the values, announces them, then looks for the device profile. With no matching key
// jsonDefaultValue keeps its earlier content.
void AdController::FetchKeysFromRemoteConfig() {
  try {
    fetchValue.clear();
    // Keeps the order of allValues(), so the search below takes the first match in that order,
    // however fetchValue arranges its keys.
    std::vector<std::pair<std::string, std::string>> ordered;
    for (const auto& [key, value] : rc::RemoteConfig::defaultInstance().allValues()) {
      fetchValue[key] = value.stringValue();
      ordered.emplace_back(key, value.stringValue());
    }
    RemoteConfigSuccess();
    for (const auto& [key, text] : ordered) {
      // The key is searched for inside the configured name, not the other way round: with the name
      // "ProfileA", a key "Profile" matches and "ProfileAB" does not. Empty keys are excluded
      // because an empty string is found in any text.
      if (!key.empty() && remoteConfigJsonVariablsName.find(key) != std::string::npos) {
        jsonDefaultValue = text;
        break;
      }
    }
  } catch (const std::exception& e) {
    eng::Log::write(e.what());
  }
  reportDeviceState("ONLINE_JSON");
  eng::Log::write(
      AdConstants::Colorize("Remote configuration read: using the online device profile", "Green", true));
  // Placed after the try block, so a standard exception while reading values or in an event
  // handler does not keep the ads from starting.
  InitializeAds();
}

}  // namespace gb
