// The HUD without an ad manager: pause, resume, leaving through "Splash", the win and fail
// sequences and the doubled reward's result. The ad manager's side is in GamePlayHudAdsTest.cpp.
#include "game/gameplay/GamePlayHud.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/gameplay/GamePlayHudTestSupport.h"
#include "game/state/MenuFlags.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/currentSceneChangeDetails.h"
#include "services/remote_config/RemoteConfigSystem.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

namespace k = gb::keys;
using Flags = currentSceneChangeDetails;

// Runs the HUD with remote switches but no ad manager, so an interstitial can show up only as the
// ShowAd flag that an exit leaves for later.
class GamePlayHudTest : public gbtest::RuntimeTest {
 protected:
  // Both scenes that the exits lead to are reduced to a single root object, enough for the tests
  // to see which one is active.
  void install(eng::Runtime& runtime) override {
    runtime.world().registerScene("Splash", [] { eng::SceneObject::create("SplashRoot"); });
    runtime.world().registerScene("MainMenu", [] { eng::SceneObject::create("MenuRoot"); });
    services::remote_config::install(runtime, "");
  }

  // Loads the gameplay scene (named `scene`) with the HUD; its start runs in the next step().
  GamePlayHud* loadHud(const std::string& scene = "GamePlay 3-New") {
    gbtest::HudScene s;
    loadScene(scene, [&] { s = gbtest::buildHud(); });
    engineSound = s.engineSound;
    // Started by hand because the source does not play on awake; the pause tests need a sound that
    // is already running.
    engineSound->play();
    // Runs the HUD's first frame here, so callers receive a HUD that has already started.
    step();
    return s.hud;
  }

  // Reads the stored balance and not a HUD field, so the checks cover what would survive a scene
  // change.
  static int coins() { return eng::Prefs::getInt(k::kCoins, 0); }

  eng::AudioSource* engineSound = nullptr;
};

TEST_F(GamePlayHudTest, CreationReadsTheEpisodeAndLevelWithTheirDefaults) {
  // Nothing is stored yet, so this HUD shows the defaults: episode 1, level 0.
  GamePlayHud* fresh = loadHud();
  EXPECT_EQ(fresh->mode, 1);
  EXPECT_EQ(fresh->selectedLevel, 0);
  EXPECT_FALSE(fresh->Reward2x);
  EXPECT_EQ(fresh->eventName("_Start"), "Mode_1_Level_0_Start");

  // Values are read at creation, so they are stored before the second HUD is loaded.
  gbtest::storeLevel(3, 2, 2);
  GamePlayHud* later = loadHud();
  EXPECT_EQ(later->eventName("_Win"), "Mode_3_Level_2_Win");
  EXPECT_FALSE(later->SoundManager) << "no sound manager in this run: clicks are silent";
  later->PlayClickSound();
}

TEST_F(GamePlayHudTest, PauseNearlyStopsTimeAndEverySoundAndResumeRestoresExactlyOne) {
  // Switched on so that the ShowAd check below means something: even then a pause must not leave
  // an ad owed.
  gbtest::setSwitches({{"PauseButtonAdActive", "true"}});
  GamePlayHud* hud = loadHud();
  ASSERT_TRUE(engineSound->isPlaying());

  hud->OnPausePressed();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0001f) << "one ten-thousandth, not 0";
  EXPECT_GT(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(hud->PauseDialog->activeSelf());
  EXPECT_FALSE(engineSound->isPlaying());
  // The engine sound loops, so a second of waiting shows that it stays silent and does not start
  // again.
  runFor(1.0);
  EXPECT_FALSE(engineSound->isPlaying());
  EXPECT_FALSE(Flags::ShowAd) << "the pause interstitial is shown at once, never owed";

  hud->OnResumePressed();
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_FALSE(hud->PauseDialog->activeSelf());
  EXPECT_TRUE(engineSound->isPlaying());
  EXPECT_EQ(eng::Scenes::activeName(), "GamePlay 3-New");
}

TEST_F(GamePlayHudTest, APauseDialogWithoutItsSoundHandlerStillPauses) {
  GamePlayHud* hud = loadHud();
  // Removed before the pause, so the HUD must cope with a dialog that has no handler: it logs the
  // missing one and still slows time and opens the panel.
  eng::destroy(hud->PauseDialog->getComponent<PausePanelSoundHandler>());
  step();
  hud->OnPausePressed();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0001f);
  EXPECT_TRUE(hud->PauseDialog->activeSelf());
  EXPECT_TRUE(log.contains("PausePanelSoundHandler"));
  hud->OnResumePressed();
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

// Each exit, pressed while paused, with its switch on and off.
TEST_F(GamePlayHudTest, RestartHomeAndNextLeaveThroughSplashWithTheirTargetAndOwedAd) {
  // One exit button and what it must leave behind. The stored level is 3 before each press, so
  // levelAfter is 4 for next and 3 for the others. timeScaleAfter shows that next leaves the
  // paused scale in place while restart and home restore 1.
  struct Row {
    const char* name;
    const char* scene;  // the gameplay scene as it is named
    std::function<void(GamePlayHud&)> press;
    const char* remoteSwitch;
    const char* target;
    int levelAfter;
    float timeScaleAfter;
  };
  const Row rows[] = {
      {"restart", "GamePlay 3-New", [](GamePlayHud& h) { h.OnRestartPressed(); }, "RestartButtonAdActive",
       "GamePlay 3-New", 3, 1.0f},
      {"restart another scene", "GamePlay 3- ShoppingMall", [](GamePlayHud& h) { h.OnRestartPressed(); },
       "RestartButtonAdActive", "GamePlay 3- ShoppingMall", 3, 1.0f},
      {"home", "GamePlay 3-New", [](GamePlayHud& h) { h.OnHomePressed(); }, "HomeButtonAdActive", "MainMenu",
       3, 1.0f},
      {"next", "GamePlay 3-New", [](GamePlayHud& h) { h.OnNextPressed(); }, "NextLevelButtonAdActive",
       "GamePlay 3-New", 4, 0.0001f},
  };
  for (const Row& row : rows)
    for (bool switchOn : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (switchOn ? " switch on" : " switch off"));
      gbtest::setSwitches({{row.remoteSwitch, switchOn ? "true" : "false"}});
      gbtest::storeLevel(1, 3, 3);
      Flags::ShowAd = false;
      // This and the flags below start with values that differ from what the presses must write,
      // so a skipped write is noticed; GotoModesFromGameplay starts true because only home clears
      // it here.
      Flags::sceneName = std::string("nowhere");
      Flags::GotoModesFromGameplay = true;
      LoadingSceStatics::menuOrGamePlay = false;  // as the alternate menu leaves it
      GamePlayHud* hud = loadHud(row.scene);
      // Each exit is pressed from the paused state, which is what makes the time scale after it
      // worth checking.
      hud->OnPausePressed();

      row.press(*hud);
      EXPECT_FLOAT_EQ(eng::Time::timeScale(), row.timeScaleAfter);
      EXPECT_EQ(Flags::sceneName.get(), row.target);
      EXPECT_EQ(Flags::ShowAd.get(), switchOn);
      EXPECT_EQ(eng::Prefs::getInt(k::kSelectedLevel, 0), row.levelAfter);
      EXPECT_EQ(Flags::GotoModesFromGameplay.get(), std::string(row.name) != "home");
      EXPECT_EQ(LoadingSceStatics::menuOrGamePlay.get(), std::string(row.name) == "home")
          << "the alternate transition's destination";
      // The press only records the target in sceneName; the scene that actually loads in this step
      // is \"Splash\", whatever the target is.
      step();
      EXPECT_EQ(eng::Scenes::activeName(), "Splash");
      // The next button leaves the scale at 0.0001, so it is put back before another pass runs.
      eng::Time::setTimeScale(1);
    }
}

TEST_F(GamePlayHudTest, ASwitchThatIsOffLeavesAnAdAlreadyOwed) {
  // No switch is set here, so home's reads false. An exit may raise the flag but must not lower
  // it, or an ad owed from earlier would be lost.
  Flags::ShowAd = true;
  loadHud()->OnHomePressed();
  EXPECT_TRUE(Flags::ShowAd);
}

TEST_F(GamePlayHudTest, WinPaysAtOnceAndOpensTheDialogAndTheNextLevelOnlyFromTheFurthest) {
  // furthest is the episode's stored progress before the win and furthestAfter the value expected
  // once the dialog is open.
  struct Row {
    int mode, level, furthest, furthestAfter;
  };
  // Progress moves only when the level equals the furthest one: level 2 with furthest 2 gives 3,
  // while level 0 with furthest 3 leaves 3. The last row has the level above the furthest, so a
  // test for \"at least\" instead of \"equal\" would wrongly store a new value.
  const Row rows[] = {
      {1, 2, 2, 3},  // the furthest open level: the next one opens
      {1, 0, 3, 3},  // a replay opens nothing
      {2, 3, 3, 4},
      {3, 1, 0, 0},  // cannot happen from the menus; still opens nothing
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("mode " + std::to_string(row.mode) + " level " + std::to_string(row.level));
    // Starting from 250 coins shows that the reward is added to the balance: 250 + 1000 = 1250.
    gbtest::storeLevel(row.mode, row.level, row.furthest, 250);
    GamePlayHud* hud = loadHud();
    hud->ShowLevelCompleteDialog();
    EXPECT_EQ(coins(), 1250) << "paid at once";
    EXPECT_EQ(hud->LevelWinReward->text, "1000");
    EXPECT_FALSE(hud->LevelComplete->activeSelf()) << "the dialog waits for a later frame";
    step();
    EXPECT_TRUE(hud->LevelComplete->activeSelf());
    EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(row.mode), 0), row.furthestAfter);
    EXPECT_EQ(eng::Scenes::activeName(), "GamePlay 3-New");
    // Checked again after the step, so the delayed part of the win must not pay a second time.
    EXPECT_EQ(coins(), 1250);
  }
  // Episode 1 was last left at 3, and the wins in episodes 2 and 3 must not have touched it.
  EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(1), 0), 3) << "episodes keep their own progress";
}

// Level 4 ends each episode. The win still pays at once, but the delayed part then leaves for the
// menu in place of opening the dialog.
TEST_F(GamePlayHudTest, WinningTheLastLevelGoesHomeWithoutADialogOrProgress) {
  for (int mode : {1, 2, 3})
    for (bool switchOn : {false, true}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + (switchOn ? " switch on" : " switch off"));
      gbtest::setSwitches({{"HomeButtonAdActive", switchOn ? "true" : "false"}});
      gbtest::storeLevel(mode, 4, 4, 0);
      Flags::ShowAd = false;
      // For episode 1 the flag starts false and must end true; for episodes 2 and 3 it starts true
      // and must end false.
      Flags::GotoModesFromGameplay = mode != 1;  // the opposite of what the win must write
      GamePlayHud* hud = loadHud();
      hud->ShowLevelCompleteDialog();
      EXPECT_EQ(coins(), 1000);
      step();
      EXPECT_EQ(eng::Scenes::activeName(), "Splash");
      EXPECT_EQ(Flags::sceneName.get(), "MainMenu");
      EXPECT_EQ(Flags::GotoModesFromGameplay.get(), mode == 1);
      EXPECT_EQ(Flags::ShowAd.get(), switchOn);
      // Level 4 is also the furthest here, yet progress stays at 4: there is no level 5 to open.
      EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(mode), 0), 4);
      EXPECT_EQ(eng::Prefs::getInt(k::kSelectedLevel, 0), 4);
    }
}

TEST_F(GamePlayHudTest, TheWinStartedTwicePaysTwice) {
  GamePlayHud* hud = loadHud();
  // Both calls come before the step, so two delayed passes are pending when it runs. Each call has
  // paid 1000 by then, and only the first pass finds level 0 equal to the furthest, which moves
  // progress to 1.
  hud->ShowLevelCompleteDialog();
  hud->ShowLevelCompleteDialog();
  step();
  EXPECT_EQ(coins(), 2000);
  EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(1), 0), 1)
      << "the second pass finds level 0 no longer furthest";
}

// Reward2x is the pending request. Any result clears it, and coins are paid only when it was set
// and the ad was watched to the end.
TEST_F(GamePlayHudTest, TheDoubledRewardPaysOncePerRequest) {
  gbtest::storeLevel(1, 1, 1, 0);
  GamePlayHud* hud = loadHud();
  hud->ShowLevelCompleteDialog();
  step();
  auto* button = hud->TwoXRewardButton->getComponent<eng::UiButton>();
  ASSERT_TRUE(button->interactable);

  hud->TwoXreward();
  EXPECT_FALSE(hud->Reward2x) << "no ad manager: no request";

  // Set by hand, because without an ad manager TwoXreward leaves no request for the results below
  // to answer.
  hud->Reward2x = true;
  hud->GiveRewardInGamePlayAfterAd(false);
  EXPECT_FALSE(hud->Reward2x);
  EXPECT_EQ(coins(), 1000) << "an ad not watched to the end grants nothing";
  // The failed result above has already used up the request, so even a good result pays nothing
  // now.
  hud->GiveRewardInGamePlayAfterAd(true);
  EXPECT_EQ(coins(), 1000) << "a result without a pending request grants nothing";

  hud->Reward2x = true;
  hud->GiveRewardInGamePlayAfterAd(true);
  EXPECT_FALSE(hud->Reward2x);
  EXPECT_EQ(coins(), 2000) << "the level has paid 2000 in all";
  EXPECT_EQ(hud->LevelWinReward->text, "2000");
  EXPECT_FALSE(button->interactable);
  // The paid request is used up too, so the same result reported twice must not pay twice.
  hud->GiveRewardInGamePlayAfterAd(true);
  EXPECT_EQ(coins(), 2000);
}

TEST_F(GamePlayHudTest, TheFailDialogOpensTwoSecondsOfGameTimeLaterAndChangesNothingElse) {
  gbtest::storeLevel(1, 2, 2, 700);
  GamePlayHud* hud = loadHud();
  hud->ShowFailedDialog();
  // 1.9 s and then 2.05 s in total lie on either side of the two-second wait.
  runFor(1.9);
  EXPECT_FALSE(hud->LevelFail->activeSelf());
  runFor(0.15);
  EXPECT_TRUE(hud->LevelFail->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  // The balance of 700 and the progress of 2 are those stored above, so failing neither pays nor
  // charges and opens no level.
  EXPECT_EQ(coins(), 700);
  EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(1), 0), 2);
  EXPECT_FALSE(hud->LevelComplete->activeSelf());
  EXPECT_EQ(eng::Scenes::activeName(), "GamePlay 3-New");
}

TEST_F(GamePlayHudTest, APauseHoldsBackAPendingFailDialog) {
  GamePlayHud* hud = loadHud();
  hud->ShowFailedDialog();
  // One of the two seconds passes before the pause. The pause adds about 0.0005 s and the 1.1 s
  // after resuming bring the total to about 2.1 s, so the dialog opens only then.
  runFor(1.0);
  hud->OnPausePressed();
  runFor(5.0);
  EXPECT_FALSE(hud->LevelFail->activeSelf()) << "five real seconds are half a millisecond of game time";
  hud->OnResumePressed();
  runFor(1.1);
  EXPECT_TRUE(hud->LevelFail->activeSelf());
}

TEST_F(GamePlayHudTest, MissingPanelsAreLoggedAndTheOutcomeStillHappens) {
  GamePlayHud* hud = loadHud();
  // Cleared after the HUD's first frame, so the missing panels are met by the outcome sequences
  // themselves.
  hud->LevelComplete = nullptr;
  hud->LevelWinReward = nullptr;
  hud->LevelFail = nullptr;
  hud->ShowLevelCompleteDialog();
  runFor(0.1);
  EXPECT_EQ(coins(), 1000);
  // Nothing was stored beforehand, so progress goes from the default 0 to 1 although no dialog
  // could open.
  EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(1), 0), 1);
  EXPECT_TRUE(log.contains("GamePlayHud: LevelComplete is not set"));
  // The same level played again and failed.
  hud = loadHud();
  // A new HUD is needed for the failure, since the first one has already been won and would ignore
  // it; its panels are set again by the build, so this one is cleared once more.
  hud->LevelFail = nullptr;
  hud->ShowFailedDialog();
  runFor(2.1);
  EXPECT_TRUE(log.contains("GamePlayHud: LevelFail is not set"));
}

// The first outcome is the level's: the other one never starts after it, the same one may again.
struct OutcomeCase {
  // Becomes the last part of the test's name through the generator at the suite's instantiation.
  const char* name;
  bool winFirst;
};

// Runs one test body in both orders, win then fail and fail then win, on the HUD fixture above.
class GamePlayHudOutcomeTest : public GamePlayHudTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(GamePlayHudOutcomeTest, TheFirstOutcomeStandsAndTheOtherNeverStarts) {
  gbtest::storeLevel(1, 1, 1, 0);
  GamePlayHud* hud = loadHud();
  // Counts the announcements of an outcome; repeating the first outcome or trying the other must
  // not add to it.
  int decided = 0;
  hud->OutcomeDecided.add(hud, [&decided] { ++decided; });
  // Pointers to the two entry points, so the calls below read the same whichever outcome comes
  // first.
  const auto first =
      GetParam().winFirst ? &GamePlayHud::ShowLevelCompleteDialog : &GamePlayHud::ShowFailedDialog;
  const auto other =
      GetParam().winFirst ? &GamePlayHud::ShowFailedDialog : &GamePlayHud::ShowLevelCompleteDialog;
  (hud->*first)();
  EXPECT_EQ(decided, 1);
  // Long enough for a win's dialog to open, but within a failure's two-second wait, so in that
  // order the win is tried while the fail dialog is still pending.
  runFor(0.5);
  (hud->*other)();
  (hud->*first)();  // the same outcome once more: as before
  // Outlasts the two-second wait, so a fail dialog wrongly started by the second call would have
  // opened by now.
  runFor(3);
  EXPECT_EQ(decided, 1) << "decided once";
  EXPECT_EQ(hud->outcome(), GetParam().winFirst ? GamePlayHud::Outcome::Won : GamePlayHud::Outcome::Failed);
  EXPECT_EQ(hud->LevelComplete->activeSelf(), GetParam().winFirst);
  EXPECT_EQ(hud->LevelFail->activeSelf(), !GetParam().winFirst);
  // The win was called twice and each call pays 1000. In the other order the late win is refused
  // before it can pay, which leaves 0.
  EXPECT_EQ(coins(), GetParam().winFirst ? 2000 : 0) << "a failed level pays nothing";
  // Level 1 opens level 2 on the first win; the repeat finds level 1 behind the furthest and
  // changes nothing. After a failure progress stays at 1.
  EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(1), 0), GetParam().winFirst ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GamePlayHudOutcomeTest,
                         ::testing::Values(OutcomeCase{"WonThenHit", true},
                                           OutcomeCase{"FailedThenAtTheGoal", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gb
