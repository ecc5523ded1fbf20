/*
 * Runs the widget as one endless sequence started by start(). Each cycle lets CreateNewVideo move
 * the shared index and set both the player's clip and appId, then times the banner areas around
 * playback. A click handler reads appId when it fires, so it follows whichever entry the latest
 * cycle chose.
 */
#include "game/ads/VideoAdWidget.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "game/ads/CrossPromoManager.h"
#include "game/ads/InstalledPackages.h"
#include "game/analytics/TessikAnalysisManager.h"

namespace gb {

void VideoAdWidget::start() {
  if (clickableButton) {
    // Clearing first keeps a repeated start() from registering the handler twice, which would
    // report and open the store twice per click.
    clickableButton->onClick.clear();
    clickableButton->onClick.add(this, &VideoAdWidget::DownloadButtonClicked);
  }
  startSequence(CreatingAdWidget());
}

eng::Sequence VideoAdWidget::CreatingAdWidget() {
  while (true) {
    // On false the object is already being destroyed, so the sequence must end without touching
    // the widget again.
    if (!CreateNewVideo()) co_return;
    if (videoplayer) videoplayer->play();
    if (clickableButton) clickableButton->gameObject().setActive(true);
    co_await eng::WaitRealtime{1};
    EnableDisbaleBanner(true);
    // A missing player counts as finished, so the wait cannot hang; the one-second wait above
    // still paces the loop.
    co_await eng::WaitUntil{[this] { return !videoplayer || !videoplayer->isPlaying(); }};
    EnableDisbaleBanner(false);
  }
}

bool VideoAdWidget::CreateNewVideo() {
  // Bound by reference, so the search moves the index shared by all video widgets, and
  // customAds[seq] below is the entry it settled on.
  int& seq = customWidetSequence;
  const int count = static_cast<int>(customAds.size());
  if (!InstalledPackages::nextNotInstalled(seq, count, [this](int i) { return customAds[i].bundleId; })) {
    eng::Log::write("Video ad widget: no promoted game left to show; removing " + gameObject().name());
    eng::destroy(&gameObject());
    return false;
  }
  if (videoplayer) videoplayer->clip = customAds[seq].videoClip;
  appId = customAds[seq].bundleId;
  return true;
}

void VideoAdWidget::EnableDisbaleBanner(bool value) {
  if (adAread) adAread->setActive(value);
  if (videoArea) videoArea->setActive(value);
}

void VideoAdWidget::DownloadButtonClicked() {
  if (TessikAnalysisManager* analytics = TessikAnalysisManager::Instance.get().get())
    analytics->AdAnalysis("CP_WIDGET");
  CrossPromoManager::OpenStorePage(appId);
}

}  // namespace gb
