// The consent answer: which regions ask, events held until the first answer, what a decline lets
// through, and no change at all for a device whose region asks nothing.
#include "game/analytics/PrivacyConsent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "support/RuntimeFixture.h"

namespace gbtest {
namespace {

using gb::PrivacyConsent;
using Verdict = PrivacyConsent::Verdict;

class PrivacyConsentTest : public RuntimeTest {
 protected:
  void setRegion(const std::string& region) { rt().system<eng::PlatformSystem>().device.region = region; }
  // The callback is what a held event runs when it is released, so sentLater lists the released
  // events in order of release.
  Verdict admit(const std::string& event) {
    return PrivacyConsent::admit(event, [this, event] { sentLater.push_back(event); });
  }
  std::vector<std::string> sentLater;
};

TEST_F(PrivacyConsentTest, TheEeaAndTheUkAskOthersDoNot) {
  for (const char* region : {"DE", "fr", "IE", "NO", "IS", "LI", "GB", "uk"})
    EXPECT_TRUE(PrivacyConsent::regionNeedsConsent(region)) << region;
  // The code must have exactly two letters, so "D" and "DEU" fail, while lower case is accepted
  // above; "CH" lies in Europe but outside the EEA.
  for (const char* region : {"", "US", "CH", "TR", "D", "DEU"})
    EXPECT_FALSE(PrivacyConsent::regionNeedsConsent(region)) << region;
}

TEST_F(PrivacyConsentTest, WithoutSuchARegionEverythingGoesAsBefore) {
  setRegion("");
  EXPECT_FALSE(PrivacyConsent::pending());
  EXPECT_TRUE(PrivacyConsent::personalised());
  EXPECT_EQ(admit("Ads_Analysis"), Verdict::Send);
  EXPECT_STREQ(PrivacyConsent::stateName(), "none needed");
  eng::Prefs::setInt(PrivacyConsent::kStoredKey, 2);  // an answer stored elsewhere changes nothing here
  EXPECT_EQ(admit("Ads_Analysis"), Verdict::Send);
  EXPECT_TRUE(PrivacyConsent::personalised());
}

// One round per answer: three events are held, the answer is given, and the stored answer is then
// checked in a new run.
TEST_F(PrivacyConsentTest, EventsWaitForTheFirstAnswerInOrder) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "declined");
    setRegion("DE");
    ASSERT_TRUE(PrivacyConsent::pending());
    EXPECT_EQ(admit("Ads_Analysis"), Verdict::Held);
    EXPECT_EQ(admit("Game_Version"), Verdict::Held);
    EXPECT_EQ(admit("level_start"), Verdict::Held);
    EXPECT_EQ(PrivacyConsent::heldEvents(), 3u);
    EXPECT_TRUE(sentLater.empty());

    // The answer empties the queue inside the call: accepting releases all three events in the
    // order held, declining releases Game_Version alone and drops the other two.
    PrivacyConsent::setAnswer(accepted);
    EXPECT_EQ(PrivacyConsent::heldEvents(), 0u);
    EXPECT_FALSE(PrivacyConsent::pending());
    EXPECT_EQ(PrivacyConsent::personalised(), accepted);
    if (accepted) {
      EXPECT_EQ(sentLater, (std::vector<std::string>{"Ads_Analysis", "Game_Version", "level_start"}));
      EXPECT_EQ(admit("level_start"), Verdict::Send);
    } else {
      EXPECT_EQ(sentLater, (std::vector<std::string>{"Game_Version"}));
      EXPECT_TRUE(log.contains("Analytics: \"Ads_Analysis\" not sent (consent declined"));
      EXPECT_EQ(admit("level_start"), Verdict::Dropped);
      EXPECT_EQ(admit("Game_Version"), Verdict::Send);  // strictly necessary
    }
    restart();  // the answer is stored: nothing is held in the next run
    // The region is a property of the runtime's device, so it is set again after the restart; a
    // stored answer has no effect in a region that asks nothing.
    setRegion("DE");
    EXPECT_FALSE(PrivacyConsent::pending());
    // The name is checked as well because pending() is also false where no consent is needed.
    EXPECT_EQ(PrivacyConsent::stateName(), std::string(accepted ? "accepted" : "declined"));
    // The stored answer survives restarts and would leave nothing pending in the next round;
    // sentLater belongs to the fixture and carries over too.
    eng::Prefs::deleteKey(PrivacyConsent::kStoredKey);
    sentLater.clear();
  }
}

}  // namespace
}  // namespace gbtest
