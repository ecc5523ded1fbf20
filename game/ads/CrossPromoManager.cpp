/*
 * Keeps a rotating list of promotion cards and puts one of them on screen at a time.
 * FetchCrossPromos can fill the list from the resource registry; a show request takes the card at
 * the shared seq_CrossPromo, instantiates the prefab and hands the card to the dialog on it. The
 * dialog calls back into DestroyCrossPromotion when it closes and into OpenStorePage when the
 * player wants the game.
 */
#include "game/ads/CrossPromoManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdController.h"
#include "game/ads/CrossPromotionDialog.h"
#include "game/analytics/TessikAnalysisManager.h"

namespace gb {

void CrossPromoManager::awake() { instance = this; }

void CrossPromoManager::ShowCrossPromotion(bool isRewarded) { ShowCrossPromo(isRewarded); }

void CrossPromoManager::ShowCrossPromo(bool isRewarded) {
  if (CPObbject || crossPromos.empty()) return;
  // Reported before the slot is looked at, so a turn that lands on an empty slot is counted too.
  if (TessikAnalysisManager* analytics = TessikAnalysisManager::Instance.get().get())
    analytics->AdAnalysis(isRewarded ? "CP_REWARD" : "CP_INTERSTITIAL");

  int& seq = seq_CrossPromo;
  const int count = static_cast<int>(crossPromos.size());
  if (seq >= 0 && seq < count && crossPromos[seq]) {
    CrossPromoCreater& card = *crossPromos[seq];
    // Must be set before SetCrossPromotion below, which copies the flag out of the shared card.
    card.isRewarded = isRewarded;
    eng::SceneObject* parent = nullptr;
    if (AdController* ads = AdController::instance.get().get()) parent = ads->gameObject().parent();
    const eng::Prefab prefab = eng::Resources::loadPrefab(kCrossPromoPrefab);
    if (!prefab) eng::Log::write(std::string("Cross promotion: no prefab \"") + kCrossPromoPrefab + "\"");
    CPObbject = eng::instantiate(prefab, parent);
    if (CPObbject)
      if (auto* dialog = CPObbject->getComponent<CrossPromotionDialog>())
        dialog->SetCrossPromotion(crossPromos[seq]);
  }
  // The turn passes even when the slot was empty, so a missing card does not block the rotation:
  // with 3 cards the index runs 0, 1, 2, 0.
  seq = seq >= count - 1 ? 0 : seq + 1;
}

bool CrossPromoManager::canShowCrossPromotion() const {
  const int seq = seq_CrossPromo;
  // Tests the slot as ShowCrossPromo does, but without using up the turn.
  if (CPObbject || seq < 0 || seq >= static_cast<int>(crossPromos.size()) || !crossPromos[seq]) return false;
  return static_cast<bool>(eng::Resources::loadPrefab(kCrossPromoPrefab));
}

void CrossPromoManager::DestroyCrossPromotion() {
  if (CPObbject) eng::destroy(CPObbject.get());
}

void CrossPromoManager::FetchCrossPromos() {
  auto folder = eng::Resources::load<CrossPromoCardFolder>(kCrossPromoCardsFolder);
  if (!folder) {
    eng::Log::write(std::string("Cross promotion: no card list \"") + kCrossPromoCardsFolder + "\"");
    return;
  }
  for (const std::string& name : folder->names) {
    const std::string path = std::string(kCrossPromoCardsFolder) + "/" + name;
    auto card = eng::Resources::load<CrossPromoCard>(path);
    if (!card || !*card) {
      eng::Log::write("Cross promotion: no card \"" + path + "\"");
      continue;
    }
    // Appends without clearing, so a second fetch lists the same cards again.
    crossPromos.push_back(*card);
  }
}

void CrossPromoManager::OpenStorePage(const std::string& packageId) {
  if (packageId.empty()) {
    eng::Log::write("Cross promotion: no package id for the store page");
    return;
  }
  const CrossPromoManager* manager = instance.get().get();
  eng::Application::openURL(manager ? manager->StoreLink(packageId) : kDefaultStoreLink + packageId);
}

}  // namespace gb
