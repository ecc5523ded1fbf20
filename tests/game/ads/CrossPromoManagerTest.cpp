/*
 * Tests how CrossPromoManager picks, shows and closes its own promotions in place of ads. Each
 * test builds the scene with make(), asks for a promotion and reads the dialog it produced,
 * pressing the close button by its widget name where the close matters. The results are read from
 * the ad manager's close and reward events, the analytics values and the static index
 * seq_CrossPromo. That index carries over from one showing to the next, which is what makes the
 * cards take turns.
 */
#include "game/ads/CrossPromoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrossPromoTestSupport.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiText.h"

namespace gb {
namespace {

using Strings = std::vector<std::string>;

class CrossPromoManagerTest : public gbtest::CrossPromoTest {
 protected:
  // The order matters: the tests expect Turbo Tortoise first, at index 0.
  std::vector<CrossPromoCard> three() {
    return {gbtest::testCard("Turbo Tortoise", "com.t.turbo"), gbtest::testCard("Sky Courier", "com.t.sky"),
            gbtest::testCard("Pixel Harbor", "com.t.pixel")};
  }
};

// Four interstitial substitutes in a row, each closed before the next: the cards come round in
// order, each showing is reported, and each close counts as the interstitial's close.
TEST_F(CrossPromoManagerTest, FourSubstitutesShowCards0120AndEachCloseEndsTheInterstitial) {
  make(three());
  // The kind decides which close event is raised; INTERSTITIAL maps to the video one.
  ads->cur_AdType = AdController::AdType::INTERSTITIAL;
  int videoClosed = 0, staticClosed = 0;
  AdController::videoAdClosedMethod->add(this, [&] { ++videoClosed; });
  AdController::staticAdClosedMethod->add(this, [&] { ++staticClosed; });

  Strings titles;
  // Four showings of three cards use the indices 0, 1, 2 and 0, so the index must end at 1.
  for (int i = 0; i < 4; ++i) {
    manager->ShowCrossPromotion(false);
    ASSERT_NE(dialog(), nullptr) << "showing " << i;
    titles.push_back(dialog()->txt_Title->text);
    EXPECT_TRUE(AdConstants::IsAdWasShowing);
    // The second click runs only if the first one failed, because gtest evaluates the streamed
    // message on failure alone.
    ASSERT_TRUE(eng::ui::click("//btn_Cross")) << eng::ui::click("//btn_Cross").error;
    // Gives the destruction requested by the close a frame to finish before CPObbject is checked.
    step();
    EXPECT_FALSE(manager->CPObbject) << "closing destroys the promotion";
    EXPECT_EQ(videoClosed, i + 1);
  }
  EXPECT_EQ(titles, (Strings{"Turbo Tortoise", "Sky Courier", "Pixel Harbor", "Turbo Tortoise"}));
  EXPECT_EQ(adAnalysis(), Strings(4, "CP_INTERSTITIAL"));
  EXPECT_EQ(staticClosed, 0);
  EXPECT_EQ(CrossPromoManager::seq_CrossPromo, 1);
}

// What a non-rewarded close tells the ad manager, by the kind it stood in for.
TEST_F(CrossPromoManagerTest, NonRewardedCloseRaisesTheCloseOfTheCurrentKindOnly) {
  using T = AdController::AdType;
  const struct {
    T kind;
    int statics, videos;
  } cases[] = {{T::STATIC, 1, 0}, {T::INTERSTITIAL, 0, 1}, {T::REWARDED, 0, 0}, {T::OPEN_AD, 0, 0}};
  for (const auto& c : cases) {
    // Each kind starts in a fresh run, so no promotion or ad state is left from the case before.
    restart();
    make(three());
    int statics = 0, videos = 0, rewards = 0;
    AdController::staticAdClosedMethod->add(this, [&] { ++statics; });
    AdController::videoAdClosedMethod->add(this, [&] { ++videos; });
    AdController::gaveRewardMethod->add(this, [&] { ++rewards; });
    ads->cur_AdType = c.kind;
    manager->ShowCrossPromotion(false);
    ASSERT_TRUE(eng::ui::click("//btn_Cross"));
    SCOPED_TRACE(AdController::adTypeName(c.kind));
    EXPECT_EQ(statics, c.statics);
    EXPECT_EQ(videos, c.videos);
    EXPECT_EQ(rewards, 0);
  }
}

TEST_F(CrossPromoManagerTest, NothingIsShownWhileOneIsUpOrWithoutCardsAndAnEmptySlotStillTakesItsTurn) {
  make(three());
  manager->ShowCrossPromotion(false);
  eng::SceneObject* first = manager->CPObbject.get();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(manager->canShowCrossPromotion());
  // The rewarded request is refused as well. Object, title, analytics and index all stay as the
  // first showing left them.
  manager->ShowCrossPromotion(true);
  EXPECT_EQ(manager->CPObbject.get(), first);
  EXPECT_EQ(dialog()->txt_Title->text, "Turbo Tortoise");
  EXPECT_EQ(adAnalysis(), Strings{"CP_INTERSTITIAL"}) << "a refused request reports nothing";
  EXPECT_EQ(CrossPromoManager::seq_CrossPromo, 1) << "nor advances";

  // An empty slot: reported, nothing shown, the index moves on.
  restart();
  make({gbtest::testCard("A", "a"), nullptr});
  // Points at the null slot. With two slots the index then wraps from 1 to 0, where card A can be
  // shown again.
  CrossPromoManager::seq_CrossPromo = 1;
  EXPECT_FALSE(manager->canShowCrossPromotion());
  manager->ShowCrossPromotion(false);
  EXPECT_FALSE(manager->CPObbject);
  EXPECT_EQ(CrossPromoManager::seq_CrossPromo, 0);
  EXPECT_TRUE(manager->canShowCrossPromotion());

  restart();
  // An empty list differs from an empty slot: there is no index to move on, and nothing is
  // reported.
  make({});
  EXPECT_FALSE(manager->canShowCrossPromotion());
  manager->ShowCrossPromotion(false);
  EXPECT_FALSE(manager->CPObbject);
  EXPECT_TRUE(adAnalysis().empty());
}

TEST_F(CrossPromoManagerTest, ThePromotionIsMadeBesideTheAdManagersObject) {
  make(three(), /*nested=*/true);
  manager->ShowCrossPromotion(false);
  ASSERT_TRUE(manager->CPObbject);
  // Checked before the parent's name is read through the pointer.
  ASSERT_NE(manager->CPObbject->parent(), nullptr);
  EXPECT_EQ(manager->CPObbject->parent()->name(), "Managers");

  restart();
  make(three());
  manager->ShowCrossPromotion(false);
  ASSERT_TRUE(manager->CPObbject);
  EXPECT_EQ(manager->CPObbject->parent(), nullptr) << "top level when the ad manager's object has no parent";
}

TEST_F(CrossPromoManagerTest, FetchAppendsTheCardsOfTheFolderListAndSkipsMissingOnes) {
  rt().resources().registerRecord<CrossPromoCard>("Cross Promotions/Cards/One",
                                                  gbtest::testCard("One", "one"));
  rt().resources().registerRecord<CrossPromoCard>("Cross Promotions/Cards/Two",
                                                  gbtest::testCard("Two", "two"));
  // The folder list gives the order, not the order of registration: Two comes before One. Gone has
  // no record, so it adds no card and its path turns up in the log.
  rt().resources().registerRecord(kCrossPromoCardsFolder, CrossPromoCardFolder{{"Two", "Gone", "One"}});
  make({gbtest::testCard("Scene", "scene")});
  // Called by hand, after the scene's own card is in the list, so the fetched cards must land
  // behind it.
  manager->FetchCrossPromos();
  Strings titles;
  for (const auto& c : manager->GetCrossPromotions()) titles.push_back(c->game_Title);
  EXPECT_EQ(titles, (Strings{"Scene", "Two", "One"}));
  EXPECT_TRUE(log.contains("Cross Promotions/Cards/Gone"));
}

}  // namespace
}  // namespace gb
