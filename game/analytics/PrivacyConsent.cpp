/*
 * Decides from the device region and the stored answer whether an analytics event goes out, waits
 * or is dropped. required() gates the other queries, and nothing is cached, so a change of region
 * or answer shows at the next call. admit() fills the in-memory queue while no answer exists, and
 * setAnswer() stores the answer, then empties that queue in arrival order.
 */
#include "game/analytics/PrivacyConsent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefKey.h"
#include "engine/prefs/Prefs.h"

namespace gb {
namespace {

// The name travels with the closure so that setAnswer can judge the event without running it.
struct HeldEvent {
  std::string name;
  std::function<void()> send;
};

// Events of this run waiting for the first answer, and the names already reported as dropped.
eng::RunStatic<std::deque<HeldEvent>> g_held;
eng::RunStatic<std::set<std::string>> g_droppedNames;
constexpr size_t kMaxHeld = 500;
// The stored answer: 0 none yet, 1 accepted, 2 declined.
constexpr eng::PrefKey<int> storedAnswer{PrivacyConsent::kStoredKey, 0};

// The size is explicit and must match the entries: a larger number would leave empty views at the
// end, and an empty region would then match one.
constexpr std::array<std::string_view, 33> kConsentRegions = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
    "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE",  // the EU
    "IS", "LI", "NO",                                                              // the rest of the EEA
    "GB", "UK",                                                                    // the UK
    "EL"};  // Greece as the EU writes it

void dropped(const std::string& event) {
  // insert reports true only for a name not yet in the set, which limits the log to one line per
  // name.
  if (g_droppedNames.get().insert(event).second)
    eng::Log::write("Analytics: \"" + event +
                    "\" not sent (consent declined: strictly necessary events only)");
}

}  // namespace

bool PrivacyConsent::regionNeedsConsent(std::string_view region) {
  std::string code(region);
  // Taking unsigned char matters because toupper is undefined for negative char values.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
  return std::find(kConsentRegions.begin(), kConsentRegions.end(), code) != kConsentRegions.end();
}

bool PrivacyConsent::required() {
  // Before the runtime or its platform system exists the result is false, so events admitted that
  // early are sent at once.
  if (!eng::Runtime::exists()) return false;
  const auto* platform = eng::Runtime::current().findSystem<eng::PlatformSystem>();
  return platform && regionNeedsConsent(platform->device.region);
}

PrivacyConsent::Answer PrivacyConsent::answer() {
  if (!required()) return Answer::None;
  const int stored = storedAnswer.get();
  if (stored == 1) return Answer::Accepted;
  if (stored == 2) return Answer::Declined;
  // Any stored number other than 1 or 2 counts as unanswered.
  return Answer::None;
}

bool PrivacyConsent::pending() { return required() && answer() == Answer::None; }

bool PrivacyConsent::personalised() { return !required() || answer() == Answer::Accepted; }

const char* PrivacyConsent::stateName() {
  if (!required()) return "none needed";
  switch (answer()) {
    case Answer::None:
      return "not answered";
    case Answer::Accepted:
      return "accepted";
    case Answer::Declined:
      return "declined";
  }
  return "";
}

void PrivacyConsent::setAnswer(bool accepted) {
  // Stored before the queue is replayed, so an event admitted during the replay already meets the
  // new answer.
  storedAnswer.set(accepted ? 1 : 2);
  eng::Prefs::save();
  eng::Log::write(std::string("Privacy consent ") + (accepted ? "accepted" : "declined"));
  std::deque<HeldEvent> held;
  // Swapping empties the shared queue first: code run by send() cannot alter the deque being
  // iterated, and a later setAnswer does not send the same events again.
  held.swap(g_held.get());
  for (HeldEvent& e : held) {
    if (accepted || strictlyNecessary(e.name))
      e.send();
    else
      dropped(e.name);
  }
  if (onAnswered) onAnswered(accepted);
}

bool PrivacyConsent::strictlyNecessary(std::string_view event) { return event == "Game_Version"; }

PrivacyConsent::Verdict PrivacyConsent::admit(const std::string& event, std::function<void()> later) {
  if (!required()) return Verdict::Send;
  switch (answer()) {
    case Answer::Accepted:
      return Verdict::Send;
    case Answer::Declined:
      if (strictlyNecessary(event)) return Verdict::Send;
      dropped(event);
      return Verdict::Dropped;
    case Answer::None:
      break;
  }
  // At the limit the newcomer is refused and the queued events stay: with 500 waiting, the 501st
  // is dropped.
  if (g_held.get().size() >= kMaxHeld) {
    eng::Log::write("Analytics: \"" + event + "\" dropped (too many events wait for the consent answer)");
    return Verdict::Dropped;
  }
  g_held.get().push_back({event, std::move(later)});
  return Verdict::Held;
}

size_t PrivacyConsent::heldEvents() { return g_held.get().size(); }

}  // namespace gb
