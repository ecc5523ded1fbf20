// The ad commands of driver scripts, against a scene with the ad manager, its inspector and the
// game's real ad dialogs (no ads SDK: start-up only logs).
#include <sstream>

#include "app/driver/ScriptRunner.h"
#include "app/driver/ScriptTestHost.h"
#include "content/ads/AdDialogs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"
#include "game/ads/AdInspector.h"
#include "game/util/MainThreadDispatcher.h"

namespace {

class AdCommandsTest : public gbtest::ScriptHostTest {
 protected:
  // The dialogs and the dispatcher are made from prefabs, so these have to be known to the runtime
  // before a scene builds them.
  void install(eng::Runtime& runtime) override {
    gb::registerMainThreadDispatcherPrefab(runtime.resources());
    content::registerAdDialogPrefabs(runtime);
  }

  // Both sets of commands are needed: the scripts below mix ad commands with built-in ones such as
  // frames and click, and a script with an unknown command does not parse.
  void SetUp() override {
    ScriptHostTest::SetUp();
    app::ScriptCommands::addBuiltins();
    app::ScriptCommands::addAdCommands();
  }

  // Builds the scene and keeps pointers to its two components. The scene's object owns them;
  // before this call both are null.
  void loadManager() {
    loadScene("Boot", [this] {
      eng::SceneObject* root = eng::SceneObject::create("AdController");
      ads = root->addComponent<gb::AdController>();
      inspector = root->addComponent<gb::AdInspector>();
      content::buildAdDialogs(*ads);
    });
    step();
  }

  gb::AdController* ads = nullptr;
  gb::AdInspector* inspector = nullptr;
};

TEST_F(AdCommandsTest, InspectorCommandAndF2ToggleTheOverlay) {
  loadManager();
  EXPECT_EQ(run("inspector\n"), 0) << out;
  EXPECT_TRUE(inspector->visible);
  // The command above turned the overlay on, so the key turns it off. The key press gets a frame
  // to take effect before the check.
  EXPECT_EQ(run("key F2\nframes 1\n"), 0) << out;
  EXPECT_FALSE(inspector->visible);
}

TEST_F(AdCommandsTest, ExpectInspectorMatchesTheReportAndPrintsItWhenNot) {
  loadManager();
  EXPECT_EQ(
      run("expect inspector \"isInternetAvaialble no\"\nexpect inspector counters: AdsCounterPanel off\n"), 0)
      << out;
  EXPECT_EQ(run("expect inspector Banana\n"), 1);
  EXPECT_NE(out.find("expected the ad inspector's report to contain \"Banana\", found:\nAD INSPECTOR"),
            std::string::npos)
      << out;
}

TEST_F(AdCommandsTest, WithoutManagerOrInspector) {
  loadScene("Empty", [] { eng::SceneObject::create("Root"); });
  // The report can be read without a manager and says so, while the inspector command needs a
  // component to toggle and fails.
  EXPECT_EQ(run("expect inspector No ad manager\n"), 0) << out;
  EXPECT_EQ(run("inspector\n"), 1);
  EXPECT_NE(out.find("expected an ad inspector in the scenes, found none"), std::string::npos) << out;
}

// The dialogs as scripts reach them: by their names, counting in real time, calling back once.
TEST_F(AdCommandsTest, DialogsCountDownAndTheConfirmationPanelCloses) {
  loadManager();
  // The lines below use these pointers directly, so a missing dialog has to end the test here.
  ASSERT_TRUE(ads->AdsCounterPanel && ads->RewardAdsCounter && ads->RewardConfirmationPanel &&
              ads->RewardConfirmationText && ads->internetNotAvailable && ads->rewardedAdNotAvailable);
  EXPECT_EQ(ads->RewardConfirmationText->text, "");
  EXPECT_EQ(run("expect inactive //AdsCounterPanel\nexpect inactive //RewardAdsCounter\n"
                "expect inactive //RewardConfirmationPanel\n"),
            0)
      << out;

  ads->EnableCounterBeforeAd();
  // One frame in, the counter still shows 2. Waiting 2.1 seconds, 126 frames at 60 a second,
  // passes the two-second count with a little to spare.
  EXPECT_EQ(run("frames 1\nexpect inspector AdsCounterPanel on\nexpect text //Countdown "
                "\"Ad starts in 2\"\nwait 2.1\nexpect inactive //AdsCounterPanel\n"),
            0)
      << out;

  ads->RewardConfirmationText->text = "Watch a video?\nTo Get 500 Coins";
  ads->ShowRewardedAdWithOrWithoutConfirmatation(true);
  EXPECT_EQ(run("expect active //RewardConfirmationPanel\nclick //Decline\nexpect inactive "
                "//RewardConfirmationPanel\n"),
            0)
      << out;
  // Declining closed the panel, so it is opened again to see that confirming closes it too.
  ads->ShowRewardedAdWithOrWithoutConfirmatation(true);
  EXPECT_EQ(run("click //Confirm\nexpect inactive //RewardConfirmationPanel\n"), 0) << out;
}

}  // namespace
