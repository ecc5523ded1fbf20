/*
 * Finds out whether the internet is reachable by probing several addresses at once and answering
 * through one callback. Network::IsAvailable either answers from the AdConstants flags or has the
 * ConnectionManager start one TestURL sequence per site. The sequences share availableServers,
 * which counts down on failures, and isInternetAvailable, which marks the check as ended. The
 * first success or the last failure sets the flags and then calls back.
 */
#include "game/ads/TessikInternetAvailability.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Web.h"
#include "game/ads/AdConstants.h"
#include "game/util/MainThreadDispatcher.h"

namespace gb::TessikInternetAvailability {

namespace {

constexpr float kProbeTimeoutSeconds = 7;
constexpr float kSettleSeconds = 2;
constexpr const char* kSettingsName = "WebsiteSettingsData";

// The probe sites a fresh settings record lists are the local services' own probe.
bool isLocalServicesProbe(const std::string& address) {
  return address.find("127.0.0.1") != std::string::npos || address.find("localhost") != std::string::npos;
}

}  // namespace

const char* connectionResultName(ConnectionResult result) {
  switch (result) {
    case ConnectionResult::Working:
      return "Working";
    case ConnectionResult::NetorkCardDisabled:
      return "NetorkCardDisabled";
    case ConnectionResult::CannotReachWebsite:
      return "CannotReachWebsite";
  }
  return "";
}

ConnectionManager& ConnectionManager::Instance() {
  ConnectionManager* registered = instance->get();
  if (!registered || registered->destroying()) {
    // Registers itself as it wakes (at once: the new object is active).
    eng::SceneObject* object = eng::SceneObject::create("ConnectionManager");
    // The start-up check begins in the boot scene, which moves on at once: the checker lives
    // with the long-lived managers so that its probes are not cut short by a scene load.
    eng::dontDestroyOnLoad(object);
    registered = object->addComponent<ConnectionManager>();
    instance = eng::Ref<ConnectionManager>(registered);
  }
  return *registered;
}

void ConnectionManager::awake() {
  ConnectionManager* registered = instance->get();
  // A live registered checker keeps its place; a second component does not replace it.
  if (!registered || registered->destroying()) instance = eng::Ref<ConnectionManager>(this);
}

void ConnectionManager::onDestroy() {
  // The probes end with the object. A check they leave unanswered must not block every later
  // check of the run.
  if (!isInternetAvailable && availableServers > 0) {
    AdConstants::isInternetBeingChecked = false;
    eng::Log::write("=============== Internet check ended before an answer ===============");
  }
  availableServers = 0;
  // Only the registered checker clears the reference, so destroying a duplicate leaves the
  // registered one in place.
  if (instance->get() == this) instance = eng::Ref<ConnectionManager>();
}

void ConnectionManager::CheckConnection(const ConnectionCallback& callback) {
  isInternetAvailable = false;
  const std::shared_ptr<const WebsiteSettings> settings =
      eng::Resources::load<WebsiteSettings>(kSettingsName);
  // A missing record is treated like an empty list, so the caller still gets an answer below.
  if (!settings)
    eng::Log::write(std::string("Internet check: no \"") + kSettingsName + "\" record, no site to probe");
  if (!MainThreadDispatcher::Exists()) eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher"));

  const std::vector<std::string> sites = settings ? settings->websitesToPing : std::vector<std::string>{};
  // The full count is set before any probe starts, so an early failure cannot reach zero while
  // other sites are still untested.
  availableServers = static_cast<int>(sites.size());
  if (sites.empty()) {
    // Nothing to probe: the check has failed, and says so now.
    isInternetAvailable = true;
    AdConstants::isInternetAvaialble = false;
    AdConstants::isInternetBeingChecked = false;
    eng::Log::write("=============== No website to check the internet at ===============");
    if (callback) callback(ConnectionResult::CannotReachWebsite);
    return;
  }
  for (const std::string& address : sites) startSequence(TestURL(address, callback));
}

void ConnectionManager::ConnectionFailed(const ConnectionCallback& callback) {
  // With three sites the count goes 3, 2, 1, 0, and only the third failure gets past the next line
  // to report.
  --availableServers;
  if (availableServers != 0) return;
  // The flags are final before the callback runs, so a callback that calls Network::IsAvailable
  // again can start a new check.
  isInternetAvailable = true;
  AdConstants::isInternetAvaialble = false;
  AdConstants::isInternetBeingChecked = false;
  if (callback) callback(ConnectionResult::CannotReachWebsite);
}

// Address and callback are taken by value because the sequence outlives the call that starts it,
// and references could dangle across the waits.
eng::Sequence ConnectionManager::TestURL(std::string address, ConnectionCallback callback) {
  AdConstants::isInternetBeingChecked = true;
  eng::Log::write("=============== Checking Internet at " + address + " ===============");

  eng::Web::clearCookieCache();
  const std::shared_ptr<eng::WebRequest> request = eng::Web::get(address, kProbeTimeoutSeconds);
  // The lambda holds its own shared pointer, which keeps the request alive while it is polled.
  co_await eng::WaitUntil{[request] { return request->isDone(); }};
  co_await eng::WaitRealtime{kSettleSeconds};

  // Tested after both waits, so an answer given by another probe in the meantime is noticed and
  // the callback is not called twice.
  if (isInternetAvailable) co_return;  // this check has already answered

  const eng::WebResponse& response = request->response();
  // A probe counts as working only with a Success result and an empty error text.
  if (response.result != eng::WebResponse::Result::Success || !response.error.empty()) {
    eng::Log::write("=============== Failed Internet at " + address + " ===============");
    ConnectionFailed(callback);
    co_return;
  }

  isInternetAvailable = true;
  AdConstants::isInternetBeingChecked = false;
  AdConstants::isInternetAvaialble = true;
  eng::Log::write("=============== Working Internet at " + address + " ===============");
  if (isLocalServicesProbe(address))
    eng::Log::write("=============== Local services probe is working ===============");
  if (callback) callback(ConnectionResult::Working);
}

void Network::IsAvailable(ConnectionCallback callback) {
  // A second check would reset the counter and the ended flag that the running probes share, so a
  // request made during a check is answered here instead.
  if (AdConstants::isInternetBeingChecked || AdConstants::isInternetAvaialble) {
    if (callback) callback(ConnectionResult::NetorkCardDisabled);
    return;
  }
  ConnectionManager::Instance().CheckConnection(callback);
}

void registerWebsiteSettings(eng::ResourceRegistry& registry, std::vector<std::string> websitesToPing) {
  registry.registerRecord(kSettingsName, WebsiteSettings{std::move(websitesToPing)});
}

}  // namespace gb::TessikInternetAvailability
