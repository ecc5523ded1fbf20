/*
 * Puts a full-screen test ad on its own canvas and runs its clock. build() creates the objects
 * with a blank status; each update() then feeds unscaled time through advance() to refresh(),
 * which derives the status text, the close button's visibility and the reward from elapsed_. The
 * handlers must be set before the clock advances, since a reward reached without one is marked
 * earned and not reported later.
 */
#include "services/ads/FullScreenAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuild.h"

namespace services::ads {
namespace ui = eng::ui;
namespace {

const char* title(FullScreenFormat f) {
  switch (f) {
    case FullScreenFormat::Interstitial:
      return "Interstitial";
    case FullScreenFormat::Rewarded:
      return "Rewarded";
    case FullScreenFormat::RewardedInterstitial:
      return "Rewarded interstitial";
    case FullScreenFormat::AppOpen:
      return "App open";
    case FullScreenFormat::None:
      break;
  }
  return "";
}

// Rounds up, so 1.8 gives "2 s". Taking off 1e-9 keeps rounding error from adding a second:
// 2.0000000001 gives "2 s", not "3 s". Negative input gives "0 s".
std::string seconds(double s) {
  return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s) - 1e-9))) + " s";
}

}  // namespace

FullScreenAdOverlay* FullScreenAdOverlay::build(const Setup& setup) {
  eng::UiCanvas* canvas = ui::makeCanvas("AdsFullScreen", setup.sortOrder);
  canvas->exemptFromInputBlock = true;
  canvas->overlay = true;  // a device view: above everything the game draws
  eng::SceneObject& root = canvas->gameObject();
  eng::dontDestroyOnLoad(&root);
  auto* overlay = root.addComponent<FullScreenAdOverlay>();
  overlay->setup_ = setup;

  const eng::Color white{1, 1, 1, 1}, grey{0.72f, 0.74f, 0.78f, 1};
  auto* backdrop = ui::makePanel(canvas, "Backdrop", ui::Place::fill(), {0.06f, 0.07f, 0.1f, 1});
  auto* badge = ui::makePanel(backdrop, "TestAdBadge", ui::Place::at({0, 0}, {20, 20}, {150, 46}),
                              {0.98f, 0.78f, 0.1f, 1});
  ui::makeText(badge, "Text", ui::Place::fill(), "Test Ad", 26, {0.1f, 0.1f, 0.1f, 1})->bold = true;
  ui::makeText(backdrop, "Title", ui::Place::center({1100, 90}, {0, -130}), title(setup.format), 60, white)
      ->bold = true;
  ui::makeText(backdrop, "Details", ui::Place::center({1160, 80}, {0, -40}),
               "Ad unit: " + setup.adUnitId + "\nServed by: " + setup.adapterClassName, 24, grey);
  overlay->status_ = ui::makeText(backdrop, "Status", ui::Place::center({1100, 60}, {0, 90}), "", 36, white);
  eng::UiButton* close =
      ui::makeButton(backdrop, "AdClose", ui::Place::at({1, 0}, {-20, 20}, {170, 66}), "Close");
  // A click takes the same path as a direct call of requestClose().
  close->onClick.add(overlay, &FullScreenAdOverlay::requestClose);
  overlay->close_ = &close->gameObject();
  return overlay;
}

bool FullScreenAdOverlay::rewardedKind() const {
  return setup_.format == FullScreenFormat::Rewarded ||
         setup_.format == FullScreenFormat::RewardedInterstitial;
}

bool FullScreenAdOverlay::closeShown() const { return close_ && close_->activeSelf(); }

void FullScreenAdOverlay::update() { advance(eng::Time::unscaledDeltaTime()); }

void FullScreenAdOverlay::advance(double s) {
  elapsed_ += s;
  refresh();
}

void FullScreenAdOverlay::watchToEnd() {
  // max keeps the clock from running backwards: with a 5 s reward, an ad 2 s in jumps to 5, one 7
  // s in stays at 7.
  elapsed_ = std::max(elapsed_, rewardedKind() ? setup_.rewardSeconds : setup_.closeDelaySeconds);
  refresh();
}

void FullScreenAdOverlay::requestClose() {
  // Nothing is destroyed here; the close handler decides what follows.
  if (handlers_.close) handlers_.close();
}

void FullScreenAdOverlay::refresh() {
  std::string status;
  bool closeVisible = true;
  if (rewardedKind()) {
    // The flag is set before the handler runs, so a handler that comes back here through advance()
    // or watchToEnd() cannot earn twice. The 1e-9 absorbs rounding in the summed frame times:
    // 4.9999999995 counts as 5.
    if (!rewardEarned_ && elapsed_ + 1e-9 >= setup_.rewardSeconds) {
      rewardEarned_ = true;
      if (handlers_.rewardEarned) handlers_.rewardEarned();
    }
    status = rewardEarned_ ? "Reward earned" : "Reward in " + seconds(setup_.rewardSeconds - elapsed_);
  } else {
    // With a 3 s delay, at 1.2 s the button is hidden and the text reads "Close in 2 s"; at 3 s
    // the button shows and the text is empty.
    closeVisible = elapsed_ + 1e-9 >= setup_.closeDelaySeconds;
    if (!closeVisible) status = "Close in " + seconds(setup_.closeDelaySeconds - elapsed_);
  }
  if (status_) status_->text = status;
  if (close_ && close_->activeSelf() != closeVisible) close_->setActive(closeVisible);
}

void FullScreenAdOverlay::onDestroy() {
  if (handlers_.gone) handlers_.gone();
}

}  // namespace services::ads
