/*
 * Drives the demo's menu and its turning piece. On start the menu puts the stored volume into the
 * slider and label, shows the main panel and launches two sequences that carry on across frames:
 * one rewrites the running time, the other fetches the remote configuration and then activates it.
 * The play count and volume live in preferences, which the button and slider handlers write before
 * the labels are redrawn. The linked labels, slider, panels and target may be unset, and each use
 * checks for that.
 */
#include "content/demo/DemoComponents.h"

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefKey.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/remote_config/RemoteConfig.h"

namespace content {
namespace {
constexpr eng::PrefKey<int> kPlays{"DemoPlays", 0};
constexpr eng::PrefKey<float> kVolume{"MusicVolume", 1.0f};
}  // namespace

void DemoMenu::awake() {
  // The id is kept for onDestroy, which ends the subscription. The callback captures nothing, so
  // it does not depend on the menu being alive.
  lowMemoryId_ =
      eng::Application::subscribeLowMemory([] { eng::Log::write("Demo: low memory, caches dropped"); });
}

void DemoMenu::start() {
  const float volume = kVolume.get();
  // The slider is set without firing its event; the direct call to VolumeChanged then fills the
  // label, and merely stores the same value again.
  if (volumeSlider) volumeSlider->setValueWithoutNotify(volume);
  VolumeChanged(volume);
  refreshPlays();
  showPanel(mainPanel.get());
  startSequence(keepStatus());
  startSequence(fetchRemoteConfig());
}

eng::Sequence DemoMenu::fetchRemoteConfig() {
  namespace rc = services::remote_config;
  if (servicesLabel) servicesLabel->text = "Remote config: fetching";
  rc::Task<void> fetch = rc::RemoteConfig::defaultInstance().fetch(0);
  // The lambda holds its own copy of the task and is asked again until the fetch has ended, well
  // or badly.
  co_await eng::WaitUntil{[fetch] { return fetch.isCompleted(); }};
  // Activation is tried only after a successful fetch. A failure leaves its reason on the label
  // and ends the sequence.
  if (!fetch.isCompletedSuccessfully()) {
    const auto reason = rc::RemoteConfig::defaultInstance().info().lastFetchFailureReason;
    if (servicesLabel)
      servicesLabel->text = std::string("Remote config: fetch failed (") +
                            (reason == rc::FetchFailureReason::Throttled ? "throttled" : "error") + ")";
    co_return;
  }
  rc::Task<bool> activation = rc::RemoteConfig::defaultInstance().activate();
  co_await eng::WaitUntil{[activation] { return activation.isCompleted(); }};
  const size_t count = rc::RemoteConfig::defaultInstance().allValues().size();
  if (servicesLabel) servicesLabel->text = "Remote config: " + std::to_string(count) + " values";
}

void DemoMenu::update() {
  if (!eng::Input::getKeyDown(eng::Key::Escape)) return;
  // The back key: settings → main → quit.
  if (settingsPanel && settingsPanel->activeSelf())
    CloseSettings();
  else
    Quit();
}

void DemoMenu::onApplicationFocus(bool hasFocus) {
  eng::Log::write(hasFocus ? "Demo: focus gained" : "Demo: focus lost");
}

void DemoMenu::onDestroy() { eng::Application::unsubscribeLowMemory(lowMemoryId_); }

eng::Sequence DemoMenu::keepStatus() {
  // The loop has no exit: the wait at its end is what hands control back to the engine each turn.
  // The number counts finished waits from 0, not clock time.
  for (int seconds = 0;; ++seconds) {
    if (statusLabel) statusLabel->text = "Running " + std::to_string(seconds) + " s";
    co_await eng::WaitSeconds{1};
  }
}

void DemoMenu::Play() {
  kPlays.set(kPlays.get() + 1);
  refreshPlays();
  const int plays = kPlays.get();
  eng::Log::write("Demo: play " + std::to_string(plays));
  // The count is already stored and shown here, so an exception from analytics costs only the
  // event: it is logged and does not leave the button's handler.
  try {
    services::analytics::AnalyticsClient::logEvent("demo_play", "plays", plays);
  } catch (const std::exception& e) {
    eng::Log::write(std::string("Exception: ") + e.what());
  }
}

void DemoMenu::OpenSettings() { showPanel(settingsPanel.get()); }
void DemoMenu::CloseSettings() { showPanel(mainPanel.get()); }
void DemoMenu::Quit() { eng::Application::quit(); }
void DemoMenu::OpenAds() { eng::Scenes::load("AdsDemo"); }

void DemoMenu::VolumeChanged(float value) {
  kVolume.set(value);
  // Rounded, not cut: 0.756 gives 75.6 and shows as 76%.
  if (volumeLabel)
    volumeLabel->text = "Volume " + std::to_string(static_cast<int>(std::lround(value * 100))) + "%";
}

void DemoMenu::showPanel(eng::SceneObject* panel) {
  // Showing one panel hides the other in the same pass. A null argument hides both and logs
  // nothing.
  for (eng::SceneObject* p : {mainPanel.get(), settingsPanel.get()})
    if (p) p->setActive(p == panel);
  if (panel) eng::Log::write("Panel: " + panel->name());
}

void DemoMenu::refreshPlays() {
  if (playsLabel) playsLabel->text = "Plays: " + std::to_string(kPlays.get());
}

void DemoSpinner::update() {
  if (!target) return;
  // The keys' horizontal axis speeds the spin up or turns it back; the mouse axis turns it by hand.
  const float keys = eng::Input::getAxis("Horizontal") * 120.0f;
  const float mouse = eng::Input::getAxis("Mouse X") * 10.0f;
  // Only the rates are multiplied by the frame time; the mouse term is added as it is. With the
  // axis at -1 the default 45 becomes 45 - 120 = -75 degrees a second, so a 0.02 s frame turns the
  // piece by -1.5.
  target->transform().rotate({0, (degreesPerSecond + keys) * eng::Time::deltaTime() + mouse, 0}, true);
}

void DemoSpinner::onDrag(const eng::PointerEvent& event) {
  // The drag delta is a distance, so no frame time enters: 100 pixels to the right at 0.5 degrees
  // each turn the piece by -50.
  if (target) target->transform().rotate({0, -event.delta.x * degreesPerPixel, 0}, true);
}

}  // namespace content
