/*
 * Runs one endless sequence per widget: pick an entry, show it for a while, hide it, pick again.
 * Both ways of picking search from a shared static index, so several widgets advance the same
 * rotation. The pick leaves the chosen package id in appId, which the click handler reads later to
 * open the store page.
 */
#include "game/ads/AdWidget.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "game/ads/CrossPromoManager.h"
#include "game/ads/InstalledPackages.h"
#include "game/analytics/TessikAnalysisManager.h"

namespace gb {

void AdWidget::start() {
  if (CrossPromoManager* manager = CrossPromoManager::instance.get().get())
    crossPromos = manager->GetCrossPromotions();
  if (clickableButton) {
    // Handlers already on the button are dropped first, so a click runs DownloadButtonClicked and
    // nothing registered earlier.
    clickableButton->onClick.clear();
    clickableButton->onClick.add(this, &AdWidget::DownloadButtonClicked);
  }
  startSequence(CreatingAdWidget());
}

eng::Sequence AdWidget::CreatingAdWidget() {
  while (true) {
    // A failed pick has already asked for this object's destruction, so the sequence must not
    // touch the widget again.
    if (!CreateNewAdWidget()) co_return;
    co_await eng::WaitRealtime{0.2f};
    if (clickableButton) clickableButton->gameObject().setActive(true);
    co_await eng::WaitRealtime{1};
    EnableDisbaleBanner(true);
    co_await eng::WaitRealtime{60};
    EnableDisbaleBanner(false);
  }
}

bool AdWidget::CreateNewAdWidget() {
  const bool picked = isCustomWidget ? pickCustom() : pickCard();
  if (!picked) {
    eng::Log::write("Ad widget: no promoted game left to show; removing " + gameObject().name());
    eng::destroy(&gameObject());
  }
  return picked;
}

bool AdWidget::pickCustom() {
  int& seq = customWidetSequence;
  const int count = static_cast<int>(customAds.size());
  if (!InstalledPackages::nextNotInstalled(seq, count, [this](int i) { return customAds[i].bundleId; }))
    return false;
  const CustomAdWidget& entry = customAds[seq];
  showPicture(renderImage.get(), entry.adRender);
  appId = entry.bundleId;
  return true;
}

bool AdWidget::pickCard() {
  int& seq = CrossPromoManager::seq_CrossPromo;
  const int count = static_cast<int>(crossPromos.size());
  auto idOf = [this](int i) { return crossPromos[i] ? crossPromos[i]->bundle_Id : std::string(); };
  if (!InstalledPackages::nextNotInstalled(seq, count, idOf)) return false;
  const CrossPromoCard& card = crossPromos[seq];
  // An empty slot still counts as picked: the widget survives and moves on in its next cycle. The
  // image keeps its old picture, but appId is cleared so that it no longer names the previous
  // game.
  if (!card) {
    eng::Log::write("Ad widget: empty card slot " + std::to_string(seq));
    appId.clear();
    return true;
  }
  showPicture(renderImage.get(), card->sprite_Promo);
  appId = card->bundle_Id;
  return true;
}

void AdWidget::EnableDisbaleBanner(bool value) {
  for (eng::UiImage* image : {renderImage.get(), adLogo.get(), downloadButton.get()})
    if (image) image->gameObject().setActive(value);
}

void AdWidget::DownloadButtonClicked() {
  if (TessikAnalysisManager* analytics = TessikAnalysisManager::Instance.get().get())
    analytics->AdAnalysis("CP_WIDGET");
  CrossPromoManager::OpenStorePage(appId);
}

}  // namespace gb
