#pragma once
// CrossPromotionDialog: the promotion card on screen, on the root of the object that the
// cross-promotion manager creates from "Cross Promotions/Prefabs/TessikCrossPromotions".
//
// SetCrossPromotion fills it from a card and places it: at the right or left edge beside a
// native banner in the bottom corner of a landscape screen, else centred, with the native banner
// hidden for as long as the dialog is enabled (also when it shows again meanwhile). A rewarded
// offer keeps its close controls locked for 6 s of real time while "REWARD IN 5s" counts down to
// "REWARD IN 0s". Closing destroys the promotion and tells the ad manager: the pending reward for
// a rewarded offer, else the close of the static or interstitial ad it stood in for.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/ads/CrossPromoCreater.h"

namespace eng {
class SceneObject;
class UiButton;
class UiImage;
class UiRect;
class UiText;
}  // namespace eng

namespace gb {

class CrossPromotionDialog : public eng::Component {
 public:
  // ---- widgets (set by content)
  eng::Ref<eng::UiImage> crossPromoBG, img_BG, img_Icon;
  eng::Ref<eng::UiText> txt_Title, txt_Discription;
  eng::Ref<eng::UiButton> btn_Get, btn_Cross, btn_cross_Menu;
  eng::Ref<eng::UiImage> crossImage;
  eng::Ref<eng::UiText> closeText;
  eng::Ref<eng::SceneObject> giftIcon;
  eng::Ref<eng::UiText> rewardedTimer;
  eng::Ref<eng::UiRect> crossPromoObj;

  // ---- state copied from the card
  bool isRewarded = false;
  std::string bundleId;
  std::string appID;

  void onDisable() override;

  void SetCrossPromotion(const CrossPromoCard& card);
  // Opens the store page of bundleId.
  void GetGame();
  void CloseAd();
  // Hides the ad manager's native banner when it has one.
  void HideNativeBanner();
  // The rewarded countdown; started by SetCrossPromotion for a rewarded card.
  eng::Sequence StartRewarded();

 private:
  void setCloseUsable(bool usable);
};

}  // namespace gb
