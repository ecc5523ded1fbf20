/*
 * Follows the loading scene from entry to the scene it hands over to. The target name and the
 * owed-interstitial flag are static, so tests set them before entering; the handler then starts
 * music if a sound manager exists, waits kWaitSeconds and loads the target. One fixture runs
 * without an ad manager, the other with one whose SDK works on its own thread.
 */
#include "game/menu/loadingHandler.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdController.h"
#include "game/ads/AdControllerTestSupport.h"
#include "game/audio/soundManager.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/currentSceneChangeDetails.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

using Flags = currentSceneChangeDetails;

void buildSplash() { eng::SceneObject::create("loadingHandler")->addComponent<loadingHandler>(); }

// Only these names can be loaded. A test that needs a failing target uses a name left out here.
void registerTargets(eng::Runtime& runtime) {
  runtime.world().registerScene("MainMenu", [] {});
  runtime.world().registerScene("GamePlay 3-New", [] {});
  runtime.world().registerScene("Splash", buildSplash);
}

class LoadingHandlerTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { registerTargets(runtime); }

  // A boot scene with a sound manager (it survives scene loads) whose first music group is `music`.
  soundManager* bootSound(std::vector<ClipPtr> music) {
    soundManager* manager = nullptr;
    loadScene("Boot", [&] {
      auto* object = eng::SceneObject::create("soundManager");
      auto* source = object->addComponent<eng::AudioSource>();
      // Without this the source could start by itself, and isPlaying() would no longer show what
      // the handler did.
      source->playOnAwake = false;
      manager = object->addComponent<soundManager>();
      manager->musicSource = source;
      manager->backgroundMusicClips.push_back({std::move(music), 1.0f});
    });
    return manager;
  }
  // Loads immediately instead of waiting for a frame, so the handler's first frame is the test's
  // next step().
  void enterSplash() { rt().world().loadNow("Splash"); }
};

TEST_F(LoadingHandlerTest, FirstSceneWaitsEightSecondsThenLoadsTheMainMenuWithoutMusicOrAds) {
  enterSplash();
  step();  // first frame: the music step finds no sound manager and is skipped
  EXPECT_TRUE(log.contains("no sound manager"));
  // The two runs bracket the wait: still in Splash shortly before 8 s, in the menu shortly after.
  runFor(loadingHandler::kWaitSeconds - 0.1);
  EXPECT_EQ(eng::Scenes::activeName(), "Splash");
  runFor(0.2);
  EXPECT_EQ(eng::Scenes::activeName(), "MainMenu");
  EXPECT_EQ(Flags::sceneName.get(), "MainMenu") << "the target name is not consumed";
}

TEST_F(LoadingHandlerTest, LoadsTheStoredTargetAndKeepsAnOwedInterstitialWithoutAnAdManager) {
  Flags::sceneName = "GamePlay 3-New";
  Flags::ShowAd = true;
  enterSplash();
  runFor(loadingHandler::kWaitSeconds + 0.1);
  EXPECT_EQ(eng::Scenes::activeName(), "GamePlay 3-New");
  EXPECT_TRUE(Flags::ShowAd) << "without the ad manager the interstitial stays owed";
  EXPECT_EQ(Flags::sceneName.get(), "GamePlay 3-New");
}

TEST_F(LoadingHandlerTest, TheWaitIsInGameTime) {
  enterSplash();
  eng::Time::setTimeScale(0.5f);
  // At half speed these 9 s count as 4.5 s of game time, short of the 8 needed. The next 8 s bring
  // the total to 8.5, and the scene changes.
  runFor(loadingHandler::kWaitSeconds + 1);
  EXPECT_EQ(eng::Scenes::activeName(), "Splash");
  runFor(loadingHandler::kWaitSeconds);
  EXPECT_EQ(eng::Scenes::activeName(), "MainMenu");
}

TEST_F(LoadingHandlerTest, AnUnregisteredTargetIsLoggedAndTheSceneStays) {
  // This name is not among the registered scenes, so the load fails after the wait and Splash
  // remains active.
  Flags::sceneName = "GamePlay 3- ShoppingMall";
  enterSplash();
  runFor(loadingHandler::kWaitSeconds + 0.1);
  EXPECT_EQ(eng::Scenes::activeName(), "Splash");
  EXPECT_TRUE(log.contains("GamePlay 3- ShoppingMall"));
}

TEST_F(LoadingHandlerTest, PlaysAClipOfTheFirstMusicGroupAtTheStoredMusicVolume) {
  const ClipPtr a = eng::AudioClip::tone("a", 440, 30);
  const ClipPtr b = eng::AudioClip::tone("b", 550, 30);
  soundManager* sound = bootSound({a, b});
  // Stored before entering, because the handler starts the music in its first frame.
  eng::Prefs::setFloat(keys::kMusicVolume, 0.4f);
  enterSplash();
  step();
  eng::AudioSource& music = *sound->musicSource;
  ASSERT_TRUE(music.isPlaying());
  // Either clip of the group may be picked, so the test accepts both.
  EXPECT_TRUE(music.clip() == a || music.clip() == b);
  EXPECT_FLOAT_EQ(sound->musicVolumeCurrentClip, 0.4f);
}

TEST_F(LoadingHandlerTest, AnEmptyMusicGroupIsLoggedAndTheTransitionGoesOn) {
  // The manager and its first group exist here but the group holds no clips, a different path from
  // having no sound manager at all.
  soundManager* sound = bootSound({});
  enterSplash();
  step();
  EXPECT_FALSE(sound->musicSource->isPlaying());
  EXPECT_TRUE(log.contains("no clips"));
  runFor(loadingHandler::kWaitSeconds);
  EXPECT_EQ(eng::Scenes::activeName(), "MainMenu");
}

// With the ad manager (its SDK runs on its own thread).
class LoadingHandlerAdsThreads : public gbtest::AdControllerThreads {
 protected:
  void install(eng::Runtime& runtime) override {
    // The base fixture's own setup has to run as well; the scenes are added to it.
    AdControllerThreads::install(runtime);
    registerTargets(runtime);
  }
};

TEST_F(LoadingHandlerAdsThreads, AnOwedInterstitialIsAskedForOnceAtTheStartAndTheNativeBannerShowsMeanwhile) {
  installAds();
  makeManager();
  startUp();
  // An interstitial must be ready beforehand, or the counter panel check below would say nothing
  // about the handler.
  ASSERT_TRUE(ads->IsInterstitialAdAvailable());
  Flags::sceneName = "GamePlay 3-New";
  Flags::ShowAd = true;
  rt().world().loadNow("Splash");
  EXPECT_FALSE(Flags::ShowAd) << "cleared as the interstitial is asked for";
  EXPECT_TRUE(ads->AdsCounterPanel->activeSelf()) << "the interstitial goes through the pre-ad counter";
  // The banner depends on work in the SDK's thread, so the test runs until it appears rather than
  // for a fixed number of frames.
  ASSERT_TRUE(
      runUntil([] { return services::ads::bannerShown(services::ads::BannerKind::MediumRectangle); }));

  ads->AdsCounterPanel->setActive(false);  // the counter's end is not part of this test
  runFor(loadingHandler::kWaitSeconds);
  settle();
  EXPECT_EQ(eng::Scenes::activeName(), "GamePlay 3-New");
  EXPECT_FALSE(services::ads::bannerShown(services::ads::BannerKind::MediumRectangle));

  // The first pass cleared ShowAd and the panel was closed by hand above, so an open panel here
  // would mean a second request.
  rt().world().loadNow("Splash");  // a second transition right after owes nothing
  EXPECT_FALSE(ads->AdsCounterPanel->activeSelf());
}

}  // namespace
}  // namespace gb
