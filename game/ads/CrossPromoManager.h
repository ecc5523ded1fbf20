#pragma once
// CrossPromoManager: shows the developer's own games in place of a full-screen ad that is not
// ready. One component on the ad manager's object (it survives scene loads with it); it becomes
// `instance` when it wakes. At most one promotion is on screen at a time (CPObbject): a request
// while one is up, or with no cards, shows nothing. The promotion stays until its close button
// destroys it. seq_CrossPromo is shared with the picture widgets and lasts for the run.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "game/ads/CrossPromoCreater.h"

namespace eng {
class SceneObject;
}

namespace gb {

class CrossPromoManager : public eng::Component {
 public:
  static inline eng::RunStatic<eng::Ref<CrossPromoManager>> instance;
  // Index of the next card to show.
  static inline eng::RunStatic<int> seq_CrossPromo{0};

  // ---- settings
  // The cards in showing order (an empty slot shows nothing but still takes its turn).
  std::vector<CrossPromoCard> crossPromos;
  eng::Ref<eng::SceneObject> bannerAdObject;
  eng::Ref<eng::SceneObject> nativeAdObject;
  // The store page of a package id is storeLinkFormat + id.
  static constexpr const char* kDefaultStoreLink = "market://details?id=";
  std::string storeLinkFormat = kDefaultStoreLink;

  // ---- state
  eng::Ref<eng::SceneObject> CPObbject;

  void awake() override;

  // Shows the next card as a promotion (rewarded: an offer whose close grants the pending reward).
  void ShowCrossPromotion(bool isRewarded);
  // ShowCrossPromotion would put a card on screen now: none is up, the card at seq_CrossPromo
  // exists and the promotion prefab is registered. A caller that needs the substitute to appear
  // (the rewarded no-ad path) asks this first.
  bool canShowCrossPromotion() const;
  // Destroys the promotion on screen, if any.
  void DestroyCrossPromotion();
  const std::vector<CrossPromoCard>& GetCrossPromotions() const { return crossPromos; }
  // Appends every card of the resource folder "Cross Promotions/Cards"; names without a card are
  // logged and skipped.
  void FetchCrossPromos();

  eng::SceneObject* CPObbject1() const { return CPObbject.get(); }
  void CPObbject1(eng::SceneObject* value) { CPObbject = value; }
  eng::SceneObject* BannerAdObject() const { return bannerAdObject.get(); }
  void BannerAdObject(eng::SceneObject* value) { bannerAdObject = value; }
  eng::SceneObject* NativeAdObject() const { return nativeAdObject.get(); }
  void NativeAdObject(eng::SceneObject* value) { nativeAdObject = value; }

  // The store page link of a package id.
  std::string StoreLink(const std::string& packageId) const { return storeLinkFormat + packageId; }
  // Opens the store page of a package id with the manager's link setting (the default link
  // when there is no manager). An empty id opens nothing and is logged.
  static void OpenStorePage(const std::string& packageId);

 private:
  void ShowCrossPromo(bool isRewarded);
};

}  // namespace gb
