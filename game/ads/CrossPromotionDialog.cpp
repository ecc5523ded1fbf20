/*
 * Fills the promotion card's widgets, places it around the native banner and turns its closing
 * into the matching call on the ad manager. SetCrossPromotion is the entry point: it copies what
 * the later clicks need, wires the buttons and, for a rewarded card, starts the countdown that
 * unlocks them. While the dialog is centred it listens to AdController's nativeBannerShowMethod,
 * and onDisable ends that. Each widget is checked before use, so content may leave some out.
 */
#include "game/ads/CrossPromotionDialog.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/ads/CrossPromoManager.h"

namespace gb {
namespace {

// Switches the whole object of the widget, not just the component; a widget that content left out
// is ignored.
void setShown(eng::Component* c, bool shown) {
  if (c) c->gameObject().setActive(shown);
}

// The object is `ancestor` or lies below it.
bool within(const eng::SceneObject* object, const eng::SceneObject* ancestor) {
  for (; object; object = object->parent())
    if (object == ancestor) return true;
  return false;
}

// Anchors and pivot share one point, so the card keeps its size and the position is an offset from
// that point of the parent: {1, 0.5} with {-60, 0} puts its right edge 60 units inside the
// parent's right edge, halfway up.
void anchorCard(eng::UiRect& rect, eng::Vec2 point, eng::Vec2 position) {
  rect.anchorMin = rect.anchorMax = rect.pivot = point;
  rect.anchoredPosition = position;
}

}  // namespace

void CrossPromotionDialog::SetCrossPromotion(const CrossPromoCard& card) {
  if (!card) {
    eng::Log::write("Cross promotion: no card to show");
    return;
  }
  using Pos = AdController::BannerPosition;
  AdController* ads = AdController::instance.get().get();
  const bool landscape = eng::Screen::orientation() == eng::ScreenOrientation::LandscapeLeft;
  const Pos banner = ads ? ads->nativebannerPosition : Pos::Center;
  // The card goes to the side opposite the banner, so both stay visible and the banner need not be
  // hidden.
  if (landscape && ads && banner == Pos::BottomLeft) {
    if (crossPromoObj) anchorCard(*crossPromoObj, {1, 0.5f}, {-60, 0});
  } else if (landscape && ads && banner == Pos::BottomRight) {
    if (crossPromoObj) anchorCard(*crossPromoObj, {0, 0.5f}, {60, 0});
  } else {
    HideNativeBanner();
    // Removing first keeps a single subscription when the dialog is filled a second time.
    AdController::nativeBannerShowMethod->remove(this, &CrossPromotionDialog::HideNativeBanner);
    AdController::nativeBannerShowMethod->add(this, &CrossPromotionDialog::HideNativeBanner);
    if (crossPromoObj) anchorCard(*crossPromoObj, {0.5f, 0.5f}, {0, 0});
  }

  if (crossPromoObj) crossPromoObj->gameObject().setActive(true);
  AdConstants::IsAdWasShowing = true;

  // A card without its own background shows the promo picture here as well as in img_BG.
  showPicture(crossPromoBG.get(), card->sprite_BG ? card->sprite_BG : card->sprite_Promo);
  showPicture(img_Icon.get(), card->sprite_Icon);
  showPicture(img_BG.get(), card->sprite_Promo);
  if (txt_Title) txt_Title->text = card->game_Title;
  if (txt_Discription) txt_Discription->text = card->game_Discription;
  bundleId = card->bundle_Id;
  appID = card->ios_GameID;
  isRewarded = card->isRewarded;

  if (btn_Get) {
    // Clearing first keeps one click from running the handler twice after a refill, but it also
    // drops listeners added elsewhere.
    btn_Get->onClick.clear();
    btn_Get->onClick.add(this, &CrossPromotionDialog::GetGame);
  }
  if (btn_Cross) {
    btn_Cross->onClick.clear();
    btn_Cross->onClick.add(this, &CrossPromotionDialog::CloseAd);
  }

  if (isRewarded) {
    startSequence(StartRewarded());
  } else {
    // Undoes what a rewarded showing may have left locked or hidden.
    setShown(rewardedTimer.get(), false);
    if (giftIcon) giftIcon->setActive(false);
    setCloseUsable(true);
    setShown(btn_Cross.get(), true);
    setShown(closeText.get(), true);
  }
}

void CrossPromotionDialog::setCloseUsable(bool usable) {
  if (btn_cross_Menu) btn_cross_Menu->interactable = usable;
  if (btn_Cross) btn_Cross->interactable = usable;
}

eng::Sequence CrossPromotionDialog::StartRewarded() {
  setShown(rewardedTimer.get(), true);
  if (giftIcon) giftIcon->setActive(true);
  setShown(closeText.get(), false);
  setCloseUsable(false);
  if (crossImage) crossImage->color.a = 0.5f;
  for (int n = 5; n >= 0; --n) {
    // The text is set before the wait, so "0s" also stays up for a full second before the controls
    // unlock.
    if (rewardedTimer) rewardedTimer->text = "REWARD IN " + std::to_string(n) + "s";
    co_await eng::WaitRealtime{1};
  }
  setShown(rewardedTimer.get(), false);
  if (giftIcon) giftIcon->setActive(false);
  setShown(closeText.get(), true);
  setShown(btn_Cross.get(), true);
  setCloseUsable(true);
  if (crossImage) crossImage->color.a = 1;
}

void CrossPromotionDialog::GetGame() { CrossPromoManager::OpenStorePage(bundleId); }

void CrossPromotionDialog::CloseAd() {
  CrossPromoManager* manager = CrossPromoManager::instance.get().get();
  // The dialog may sit on a child of the promotion; going through the manager then removes the
  // whole promotion, not just this object.
  if (manager && manager->CPObbject && within(&gameObject(), manager->CPObbject.get())) {
    manager->DestroyCrossPromotion();
  } else {
    // A dialog that content placed by itself, not the manager's promotion: it closes itself.
    eng::destroy(&gameObject());
  }
  AdController* ads = AdController::instance.get().get();
  if (!ads) return;
  // The rewarded case is tested first because cur_AdType does not matter for it. For other cards
  // an ad type that is neither STATIC nor INTERSTITIAL reports nothing.
  if (isRewarded) {
    ads->GaveReward();
  } else if (ads->cur_AdType == AdController::AdType::STATIC) {
    ads->StaticAdClosed();
  } else if (ads->cur_AdType == AdController::AdType::INTERSTITIAL) {
    ads->VideoAdClosed();
  }
}

void CrossPromotionDialog::HideNativeBanner() {
  AdController* ads = AdController::instance.get().get();
  if (ads && ads->IsNativeBannerAdAvailable()) ads->HideBannerAd(AdController::BannerAdTypes::NATIVE);
}

void CrossPromotionDialog::onDisable() {
  // Without this a disabled dialog would go on hiding the native banner each time it is shown.
  AdController::nativeBannerShowMethod->remove(this, &CrossPromotionDialog::HideNativeBanner);
}

}  // namespace gb
