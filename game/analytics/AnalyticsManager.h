/*
 * Offers callers a wide set of reporting calls whose inline bodies are empty, so arguments are
 * evaluated at the call site and then discarded, and calls may come in any order.
 */
#pragma once
// AnalyticsManager: a singleton facade (GenericSingletonClass) kept for the callers that report
// through it. Every operation accepts its arguments and records nothing: no event is sent, no log
// line written, no state changed.
#include <string>

#include "game/util/GenericSingletonClass.h"

namespace gb {

// The class hands itself to its base as the template argument, which lets the base work with this
// exact type.
class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  // Names the reward passed to rewarded_watch. The numbers are written out, so adding an
  // enumerator in the middle does not shift the values of the others.
  enum class rewardedstate {
    FREE_COINS = 0,
    EXTRA_LIFE = 1,
    POWER_INCREASE = 2,
    HEALTH_INCREASE = 3,
    UNLOCK_LEVEL = 4,
    NO_VIDEO = 5,
    UNLOCK_PLAYER = 6,
    DOUBLE_COINS = 7,
  };
  // Passed to LevelStatus beside the level number. Normal and high levels have separate start and
  // end values, 0 and 1 against 2 and 3, and OTHER_MODES has one value with no start or end.
  enum class levelState {
    LEVEL_STARTED = 0,
    LEVEL_ENDED = 1,
    HIGH_LEVEL_STARTED = 2,
    HIGH_LEVEL_ENDED = 3,
    OTHER_MODES = 4,
  };

  bool TimeSpentAnalytics = true;

  void MoreGamesQuit() {}
  void MoreGamesCancel() {}
  void MoreGamesMore() {}
  void PrivacyPolicyConsentYes() {}
  void PrivacyPolicyConsentNo() {}
  void PrivacyPolicyDocumentReading() {}
  void HouseAdsNameEvent(const std::string& name) {}
  void HouseAds_SpecificGameEvent_Click(const std::string& name, const std::string& input) {}
  void otherads(int adcompany) {}
  void adsServed(const std::string& type) {}
  void currentVersion() {}
  void GameStartStatus() {}
  void InternetConnection(bool check) {}
  void characterUnlock(int characterId) {}
  void characterDeath(int levelId, int characterId) {}
  void miniEvents(const std::string& events, const std::string& status) {}
  void rewarded_watch(rewardedstate gamestate, int playerID, int levelno) {}
  void LevelStatus(levelState levelstate, int levelNumber) {}
  void rateus() {}
  void moregames() {}
  void AdsLoadStatus(const std::string& loc) {}
  void InHouseLoadStatus(const std::string& loc) {}
  void languageSelect(const std::string& lang) {}
  void AutoFire(const std::string& itemName, bool status) {}
  void MatchesWon() {}
  void MatchesLoss() {}
  void crossPromotionAnalysis(const std::string& status) {}
};

}  // namespace gb
