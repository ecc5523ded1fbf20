#pragma once
// PrivacyConsent: the player's answer to the consent question that regulated regions require
// (the EEA and the UK) about personalised ads and analytics. The device's region decides whether
// the question is asked at all; elsewhere nothing here changes anything: ads are personalised and
// every analytics event goes out as it is sent.
//
// Where consent is required, the answer is stored ("PrivacyConsent": 1 accepted, 2 declined) and
// lasts across runs until the player changes it in the settings. Until the first answer, analytics
// events are held in order (in memory, for this run); an accept sends them, a decline drops all but
// the strictly necessary ones. After a decline only strictly necessary events go out, and ad
// requests are non-personalised. Main thread.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace gb {

class PrivacyConsent {
 public:
  enum class Answer { None = 0, Accepted = 1, Declined = 2 };

  static constexpr const char* kStoredKey = "PrivacyConsent";

  // An EU or EEA country or the UK ("DE", "gb", "UK"); case does not matter.
  static bool regionNeedsConsent(std::string_view region);
  // The current device's region needs consent.
  static bool required();
  // The stored answer (None where consent is not required).
  static Answer answer();
  // Consent is required and the player has not answered yet.
  static bool pending();
  // Ad requests may be personalised: consent is not required, or was given.
  static bool personalised();
  // "none needed", "not answered", "accepted", "declined".
  static const char* stateName();

  // Stores the answer; held events are sent (accepted) or dropped but the strictly necessary
  // (declined), and the listener, if any, is told.
  static void setAnswer(bool accepted);
  // Called after each setAnswer (the ad manager's hook).
  static inline std::function<void(bool accepted)> onAnswered;

  // Events that go out whatever the answer: they carry nothing about the player ("Game_Version").
  static bool strictlyNecessary(std::string_view event);
  enum class Verdict { Send, Held, Dropped };
  // What becomes of an analytics event about to be sent: Send (the caller sends it now), Held
  // (the answer is pending: `later` runs when an answer lets it go) or Dropped (after a decline,
  // unless strictly necessary; one log line per event name).
  static Verdict admit(const std::string& event, std::function<void()> later);
  static size_t heldEvents();
};

}  // namespace gb
