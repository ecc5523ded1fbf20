// Driver-script commands for the platform services: the device's network, the emulator's
// behaviour and remote values, the ads on screen and the analytics events of the run.
#include <sstream>

#include "app/driver/ScriptRunner.h"
#include "engine/platform/Web.h"
#include "services/ads/Ads.h"
#include "services/analytics/AnalyticsSystem.h"
#include "services/emulator/ServicesEmulator.h"

namespace app {
namespace {

// Shared by the commands that change the emulator, which exists only when this run started one
// itself.
constexpr const char* kNoEmulator =
    "needs the services emulator of this run (not available with --services URL)";

}  // namespace

// Only "services" and "remote" need the in-process emulator. The others act on the web layer, the
// ads and the recorded events directly, so they also work when the run uses an emulator elsewhere.
void ScriptCommands::addServiceCommands() {
  add(ScriptCommand{"network", "network none|carrier|lan", 1, 1, false,
                    [](ScriptContext&, const auto& a) -> std::string {
                      eng::NetworkReachability r;
                      if (a[0] == "none")
                        r = eng::NetworkReachability::NotReachable;
                      else if (a[0] == "carrier")
                        r = eng::NetworkReachability::ReachableViaCarrierDataNetwork;
                      else if (a[0] == "lan")
                        r = eng::NetworkReachability::ReachableViaLocalAreaNetwork;
                      else
                        return "expected none, carrier or lan, found " + a[0];
                      // Reached only when one of the three names matched, so r is set by then.
                      eng::Web::setReachability(r);
                      return {};
                    }});
  add(ScriptCommand{"services", "services online|offline|slow|throttled|failing", 1, 1, false,
                    [](ScriptContext& c, const auto& a) -> std::string {
                      services::ServicesEmulator* e = c.host.emulator();
                      // Checked when the line runs, not at parse time, because the emulator
                      // belongs to the host and parsing has no host. A script with this command
                      // therefore loads and fails only on reaching it.
                      if (!e) return kNoEmulator;
                      services::EmulatorMode mode;
                      if (!services::emulatorModeFromName(a[0], mode))
                        return "expected online, offline, slow, throttled or failing, found " + a[0];
                      e->setMode(mode);
                      return {};
                    }});
  // VALUE is text and is passed on as a string with no type check: "remote greeting hello world"
  // sets greeting to "hello world".
  add(ScriptCommand{"remote", "remote KEY VALUE", 2, 2, true,
                    [](ScriptContext& c, const auto& a) -> std::string {
                      services::ServicesEmulator* e = c.host.emulator();
                      if (!e) return kNoEmulator;
                      e->setRemoteValue(a[0], a[1]);
                      return {};
                    }});
  add(ScriptCommand{
      "ad", "ad close|watch|fail", 1, 1, false, [](ScriptContext&, const auto& a) -> std::string {
        // Handled apart from the other two because it concerns a coming show: it passes without
        // asking whether an ad is on screen.
        if (a[0] == "fail") {
          services::ads::failNextShow();
          return {};
        }
        // Must precede the choice below, which treats anything other than "close" as "watch".
        if (a[0] != "close" && a[0] != "watch") return "expected close, watch or fail, found " + a[0];
        const bool done = a[0] == "close" ? services::ads::closeFullScreen() : services::ads::watchToEnd();
        // Closing or watching with no full-screen ad up fails the line, so a script notices when
        // an ad it counted on did not appear.
        if (!done) return "expected a full-screen ad on screen, found none";
        return {};
      }});
  add(ScriptCommand{
      "expect ad", "expect ad none|interstitial|rewarded|rewarded-interstitial|app-open", 1, 1, false,
      [](ScriptContext&, const auto& a) -> std::string {
        // "none" is looked up like the other names, so checking that no ad is showing goes through
        // the same comparison.
        services::ads::FullScreenFormat wanted;
        if (!services::ads::fullScreenFormatFromName(a[0], wanted))
          return "expected none, interstitial, rewarded, rewarded-interstitial or app-open, found " + a[0];
        const auto found = services::ads::fullScreenFormat();
        if (found == wanted) return {};
        return std::string("expected ") + services::ads::fullScreenFormatName(wanted) + " on screen, found " +
               services::ads::fullScreenFormatName(found);
      }});
  add(ScriptCommand{"expect banner", "expect banner standard|adaptive|native shown|hidden", 2, 2, false,
                    [](ScriptContext&, const auto& a) -> std::string {
                      services::ads::BannerKind kind;
                      if (a[0] == "standard")
                        kind = services::ads::BannerKind::Standard;
                      else if (a[0] == "adaptive")
                        kind = services::ads::BannerKind::Adaptive;
                      else if (a[0] == "native")
                        kind = services::ads::BannerKind::MediumRectangle;  // the native slot's box
                      else
                        return "expected standard, adaptive or native, found " + a[0];
                      if (a[1] != "shown" && a[1] != "hidden")
                        return "expected shown or hidden, found " + a[1];
                      const bool shown = services::ads::bannerShown(kind);
                      // Compares two flags, so one test serves both words: with "hidden" and no
                      // banner up, both sides are false and the line passes.
                      if (shown == (a[1] == "shown")) return {};
                      return "expected the " + a[0] + " banner " + a[1] + ", found it " +
                             (shown ? "shown" : "hidden");
                    }});
  // The limit of 64 includes the event name, leaving room for 63 parameters. A parameter whose
  // value has spaces must be quoted as a whole, as in "item=big box", because a quote in the
  // middle of a word does not group anything.
  add(ScriptCommand{"expect event", "expect event NAME [PARAM=VALUE ...]", 1, 64, false,
                    [](ScriptContext&, const auto& a) -> std::string {
                      std::vector<std::pair<std::string, std::string>> required;
                      for (size_t i = 1; i < a.size(); ++i) {
                        // Splits at the first '=', so a value may contain more of them: "path=a=b"
                        // asks for path with the value "a=b". An empty name is refused, while
                        // "path=" asks for an empty value.
                        const size_t eq = a[i].find('=');
                        if (eq == std::string::npos || eq == 0) return "expected PARAM=VALUE, found " + a[i];
                        required.emplace_back(a[i].substr(0, eq), a[i].substr(eq + 1));
                      }
                      // Decides the result; the rest only builds the failure message.
                      if (services::analytics::wasRecorded(a[0], required)) return {};
                      std::ostringstream found;
                      // Counts recorded events of the same name. It places "; " before every one
                      // but the first, and it tells an event that never happened from one recorded
                      // with other parameters.
                      int same = 0;
                      for (const auto& e : services::analytics::recordedEvents())
                        if (e.name == a[0]) found << (same++ ? "; " : "") << e.describe();
                      if (same == 0)
                        return "expected an event " + a[0] + ", found none of that name in this run";
                      // Lists each event of that name as recorded, so the differing parameter can
                      // be read from the message.
                      return "expected an event " + a[0] + " with those parameters, found " + found.str();
                    }});
}

}  // namespace app
