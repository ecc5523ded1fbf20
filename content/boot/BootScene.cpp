/*
 * Registers the boot scene and builds it when it is loaded. registerBootScene puts the prefabs and
 * probe settings into the runtime's registries first, then stores a builder that carries the menu
 * scene's name. When the scene loads, buildBoot creates the analytics object, the sound manager
 * and the ad manager with its companion components, wiring them by plain pointers and field
 * assignments. The BootLoader comes last and leads on to the menu.
 */
#include "content/boot/BootScene.h"

#include <fstream>
#include <sstream>

#include "content/Content.h"
#include "content/ads/AdDialogs.h"
#include "content/ads/AdUnits.h"
#include "content/ads/AdsContent.h"
#include "content/audio/SoundTables.h"
#include "content/boot/BootLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdController.h"
#include "game/ads/AdInspector.h"
#include "game/ads/BannerBgManager.h"
#include "game/ads/CrossPromoManager.h"
#include "game/ads/DeviceSettingsManager.h"
#include "game/ads/InappReviewManager.h"
#include "game/ads/TessikInternetAvailability.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "game/analytics/TessikSessionTimeManager.h"
#include "game/audio/soundManager.h"
#include "game/util/MainThreadDispatcher.h"
#include "services/Endpoints.h"

namespace content {
namespace {

// The device profile used until remote configuration replaces it.
std::string defaultDeviceProfile() {
  // The whole file is returned as text without being parsed here. A file that cannot be opened is
  // logged and yields an empty string, so the boot still goes on.
  const auto path = contentPath("config/device_profile.json");
  std::ifstream in(path);
  if (!in) {
    eng::Log::write("Device profile " + path.string() + " cannot be read: no device profile applies");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void buildBoot(const std::string& menuScene) {
  // Created ahead of the ad manager, which is given this component as its `fbhandler` below.
  eng::SceneObject* analyticsObject = eng::SceneObject::create("TessikAnalysisManager");
  auto* analytics = analyticsObject->addComponent<gb::TessikAnalysisManager>();

  // The sound manager: its first child carries the music source (the level content finds the
  // music there); the five effect sources follow as it wakes.
  eng::SceneObject* soundObject = eng::SceneObject::create("soundManager");
  auto* music = eng::SceneObject::create("MusicSource", soundObject)->addComponent<eng::AudioSource>();
  // The source stays silent on waking because it has no theme of its own yet; looping then repeats
  // whichever clip it is given.
  music->playOnAwake = false;
  music->setLoop(true);
  auto* sound = soundObject->addComponent<gb::soundManager>();
  sound->musicSource = music;
  sound->musicVolumeLowIntensity = 0.3f;
  // Only fills in the tables: their clips are deferred, so this call synthesizes no samples.
  fillSoundTables(*sound);

  eng::SceneObject* root = eng::SceneObject::create("AdController");
  auto* ads = root->addComponent<gb::AdController>();
  ads->ANDROID_AppID = ad_units::kAppId;
  ads->ANDROID_Banner = ad_units::kBanner;
  ads->ANDROID_NativeBanner = ad_units::kNativeBanner;
  ads->ANDROID_Static = ad_units::kStatic;
  ads->ANDROID_Interstitial = ad_units::kInterstitial;
  ads->ANDROID_Rewarded = ad_units::kRewarded;
  ads->ANDROID_Rewarded_Interstitial = ad_units::kRewardedInterstitial;
  ads->ANDROID_OPEN_ADS = ad_units::kAppOpen;
  ads->android_TestingDeviceId = "GEARBOLT-DESKTOP";
  ads->sendAdPaidEvents = true;
  ads->showBannerBackground = true;
  ads->showCrossPromotions = true;
  ads->useRemoteConfig = true;
  ads->remoteConfigJsonVariablsName = "DeviceSettingsJson";
  ads->jsonDefaultValue = defaultDeviceProfile();
  ads->banner_Position = gb::AdController::BannerPosition::Bottom;
  ads->adaptiveBannerPosition = gb::AdController::BannerPosition::Bottom;
  ads->nativebannerPosition = gb::AdController::BannerPosition::BottomLeft;
  ads->fbhandler = analytics;

  auto* painter = root->addComponent<gb::BannerBgManager>();
  // The three fills share one dark colour, and the three borders share the label's yellow, so a
  // new look means changing all seven values together.
  painter->BannerColor = {0.10f, 0.12f, 0.16f, 1};
  painter->bannerBorderColor = {0.98f, 0.76f, 0.18f, 1};
  painter->nativeColor = {0.10f, 0.12f, 0.16f, 1};
  painter->nativeBorderColor = {0.98f, 0.76f, 0.18f, 1};
  painter->adaptiveColor = {0.10f, 0.12f, 0.16f, 1};
  painter->adaptiveBorderColor = {0.98f, 0.76f, 0.18f, 1};
  painter->adLabelColor = {0.98f, 0.76f, 0.18f, 1};
  painter->label_Widht = 28;
  painter->label_Height = 20;
  painter->label_FontSize = 14;

  // This component and the three after it sit on the AdController's own object, so they share its
  // lifetime.
  auto* promos = root->addComponent<gb::CrossPromoManager>();
  promos->FetchCrossPromos();
  root->addComponent<gb::InappReviewManager>();
  root->addComponent<gb::TessikSessionTimeManager>();
  root->addComponent<gb::AdInspector>();
  buildAdDialogs(*ads);

  // The assignment replaces the default kMainMenu in time, because BootLoader reads `nextScene`
  // only in start(), at the first frame.
  eng::SceneObject::create("BootLoader")->addComponent<BootLoader>()->nextScene = menuScene;
}

}  // namespace

void registerBootScene(eng::Runtime& runtime, const std::string& menuScene) {
  eng::ResourceRegistry& resources = runtime.resources();
  gb::registerMainThreadDispatcherPrefab(resources);
  gb::registerRemoteDeviceSettingsPrefab(resources);
  // Probe addresses: the services emulator's, unless a setting points elsewhere.
  std::vector<std::string> probes;
  // An empty address is left out, so the settings get an empty list instead of a list with one
  // blank entry.
  if (const std::string probe = services::probeUrl(); !probe.empty()) probes.push_back(probe);
  gb::TessikInternetAvailability::registerWebsiteSettings(resources, std::move(probes));
  registerAdDialogPrefabs(runtime);
  // crossPromotionCards returns nothing until this has run, so it comes before the boot scene can
  // be loaded.
  registerCrossPromotionContent(runtime);
  registerRatePromptContent(runtime);
  // The name is captured by copy, since the builder runs after this call has returned and its
  // argument may be gone.
  eng::Scenes::registerScene(kBootSceneName, [menuScene] { buildBoot(menuScene); });
}

}  // namespace content
