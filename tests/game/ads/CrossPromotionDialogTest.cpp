/*
 * Opens cross-promotion cards through the ad manager, then checks the dialog by its widgets and by
 * simulated clicks. Each test first calls make with the cards on offer, sets up the manager's
 * state and calls ShowCrossPromotion, whose argument asks for the rewarded form or the plain one.
 * The opened card is then fetched with dialog(). After a close or a destroy the tests step one
 * frame before they look at the manager's handle again or open another card.
 */
#include "game/ads/CrossPromotionDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrossPromoTestSupport.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "services/ads/BannerView.h"

namespace gb {
namespace {

using Strings = std::vector<std::string>;
using Pos = AdController::BannerPosition;

class CrossPromotionDialogTest : public gbtest::CrossPromoTest {};

// A rewarded substitute: the close controls stay locked through "REWARD IN 5s" .. "REWARD IN 0s"
// (6 s of real time, even with the game paused); the close after that grants the pending reward.
TEST_F(CrossPromotionDialogTest, RewardedOfferLocksCloseForTheCountdownThenGrantsTheReward) {
  make({gbtest::testCard("Sky Courier", "com.t.sky")});
  ads->cur_AdType = AdController::AdType::REWARDED;
  int rewards = 0, videos = 0;
  // Both handlers hold references to local counters, so they may be called only while this test
  // body is running.
  AdController::gaveRewardMethod->add(this, [&] { ++rewards; });
  AdController::videoAdClosedMethod->add(this, [&] { ++videos; });
  // At this scale one real second is 0.1 ms of game time, so a countdown that ran on game time
  // would still show its first text at the last sample.
  eng::Time::setTimeScale(0.0001f);

  manager->ShowCrossPromotion(true);
  CrossPromotionDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isRewarded);
  EXPECT_EQ(adAnalysis(), Strings{"CP_REWARD"});
  EXPECT_TRUE(d->giftIcon->activeInHierarchy());
  EXPECT_FALSE(d->closeText->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(d->crossImage->color.a, 0.5f);

  Strings shown;
  // Samples fall at 0.5, 1.5 and so on up to 5.5 s, away from the moments when the text changes,
  // so frame rounding cannot shift them. The last pass of the loop ends at 6.5 s, half a second
  // after the unlock.
  runFor(0.5);  // sample each second halfway through
  for (int second = 0; second < 6; ++second) {
    shown.push_back(d->rewardedTimer->text);
    EXPECT_FALSE(eng::ui::click("//btn_Cross")) << "locked at " << second << " s";
    EXPECT_FALSE(eng::ui::click("//btn_cross_Menu"));
    runFor(1);
  }
  EXPECT_EQ(shown, (Strings{"REWARD IN 5s", "REWARD IN 4s", "REWARD IN 3s", "REWARD IN 2s", "REWARD IN 1s",
                            "REWARD IN 0s"}));
  EXPECT_FALSE(d->rewardedTimer->gameObject().activeSelf());
  EXPECT_FALSE(d->giftIcon->activeSelf());
  EXPECT_TRUE(d->closeText->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(d->crossImage->color.a, 1);
  // The end of the countdown only unlocks the close; it grants nothing by itself.
  EXPECT_EQ(rewards, 0);

  ASSERT_TRUE(eng::ui::click("//btn_Cross"));
  step();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(videos, 0) << "a rewarded close raises no ad-closed event";
  EXPECT_FALSE(manager->CPObbject);
}

TEST_F(CrossPromotionDialogTest, CardFillsTheDialogAndGetOpensItsStorePage) {
  // The test keeps its handle to the card, so the background set further down reaches the second
  // dialog through the same card.
  CrossPromoCard card = gbtest::testCard("Pixel Harbor", "com.t.pixel", {0.9f, 0.5f, 0.2f, 1});
  make({card});
  manager->ShowCrossPromotion(false);
  CrossPromotionDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->crossPromoObj->gameObject().activeSelf());
  EXPECT_EQ(d->txt_Title->text, "Pixel Harbor");
  EXPECT_EQ(d->txt_Discription->text, "Pixel Harbor is fun");
  EXPECT_EQ(d->img_BG->color, card->sprite_Promo.color);
  EXPECT_EQ(eng::ui::text("TessikCrossPromotions/crossPromoObj/img_BG/Caption").value, "Pixel Harbor");
  EXPECT_EQ(d->crossPromoBG->color, card->sprite_Promo.color) << "no background: the promotion picture";
  EXPECT_EQ(d->img_Icon->color, card->sprite_Icon.color);
  EXPECT_EQ(d->appID, "ios.com.t.pixel");
  EXPECT_FALSE(d->rewardedTimer->gameObject().activeSelf());
  EXPECT_FALSE(d->giftIcon->activeSelf());
  EXPECT_TRUE(eng::ui::isInteractable("//btn_Cross").value);

  ASSERT_TRUE(eng::ui::click("//btn_Get"));
  ASSERT_TRUE(eng::ui::click("//btn_Get"));
  // Two clicks must give two pages. One leftover listener would turn them into four.
  EXPECT_EQ(platform().openedUrls, (Strings(2, "market://details?id=com.t.pixel")))
      << "one store page a click: earlier listeners were removed";
  EXPECT_TRUE(manager->CPObbject) << "getting the game does not close the card";

  // A card with its own background uses it.
  eng::destroy(manager->CPObbject.get());
  step();
  card->sprite_BG = AdPicture::of({0.1f, 0.1f, 0.3f, 1});
  manager->ShowCrossPromotion(false);
  EXPECT_EQ(dialog()->crossPromoBG->color, card->sprite_BG.color);
}

// Where the card goes and what happens to the native banner, by orientation and banner corner.
TEST_F(CrossPromotionDialogTest, CardSitsBesideABottomCornerBannerInLandscapeElseCentresAndHidesIt) {
  using O = eng::ScreenOrientation;
  // Beside a corner banner the card takes the opposite side: a bottom left banner puts it at the
  // right edge (anchor x 1, moved -60), a bottom right one at the left edge (anchor x 0, moved
  // +60). The last two rows give the centred card that hides the banner.
  const struct {
    O orientation;
    Pos banner;
    eng::Vec2 anchor, position;
    bool bannerHidden;
  } cases[] = {
      {O::LandscapeLeft, Pos::BottomLeft, {1, 0.5f}, {-60, 0}, false},
      {O::LandscapeLeft, Pos::BottomRight, {0, 0.5f}, {60, 0}, false},
      {O::Portrait, Pos::BottomLeft, {0.5f, 0.5f}, {0, 0}, true},
      {O::LandscapeLeft, Pos::Bottom, {0.5f, 0.5f}, {0, 0}, true},
  };
  for (const auto& c : cases) {
    restart();
    make({gbtest::testCard("Sky Courier", "com.t.sky")});
    platform().orientation = c.orientation;
    ads->nativebannerPosition = c.banner;
    ads->nativeBannerView =
        services::ads::BannerView::create("u/native", services::ads::AdSize::mediumRectangle(), c.banner);
    const auto& banner = ads->nativeBannerView;
    SCOPED_TRACE(std::to_string(int(c.orientation)) + "/" + std::to_string(int(c.banner)));

    manager->ShowCrossPromotion(false);
    ASSERT_NE(dialog(), nullptr);
    const eng::UiRect& rect = *dialog()->crossPromoObj;
    EXPECT_EQ(rect.anchorMin, c.anchor);
    EXPECT_EQ(rect.anchorMax, c.anchor);
    // Anchors and pivot share one point, so the position is the gap to that edge: pivot x 1 with
    // -60 leaves 60 units free on the right.
    EXPECT_EQ(rect.pivot, c.anchor);
    EXPECT_EQ(rect.anchoredPosition, c.position);
    EXPECT_EQ(banner->isShown(), !c.bannerHidden);

    // The banner comes back while the card is open: hidden again where the card hid it.
    banner->show();
    // The plain show() above makes the banner visible in every case; this call is the one that has
    // to hide it again under a centred card.
    ads->NativeBannerShow();
    EXPECT_EQ(banner->isShown(), !c.bannerHidden);

    // After the close the card leaves the banner alone.
    ASSERT_TRUE(eng::ui::click("//btn_Cross"));
    // The same two calls follow once the dialog is gone, and now the banner stays visible even in
    // the rows that hid it.
    step();
    banner->show();
    ads->NativeBannerShow();
    EXPECT_TRUE(banner->isShown());
  }
}

}  // namespace
}  // namespace gb
