/*
 * Checks which backend receives each analytics call, and with what names and parameters. Some
 * operations follow the manager's analyticsType: ENGINE and SERVICE send their own variants,
 * SOCIAL and NONE send nothing. Others go to one fixed backend whatever the type. Ad events also
 * trigger a game-version event to the service, sent once per run and guarded by isFirstTime, which
 * stays true until that send succeeds. The record is compared as a whole, so order and surplus
 * events count.
 */
#include "game/analytics/TessikAnalysisManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"

namespace gb {
namespace {

using T = TessikAnalysisManager::AnalyticsType;
using Strings = std::vector<std::string>;

class TessikAnalysisManagerTest : public gbtest::AnalyticsTest {
 protected:
  std::string v() const { return eng::Application::version(); }
};

TEST_F(TessikAnalysisManagerTest, InstanceIsTheLastCreatedAndSurvivesSceneLoads) {
  EXPECT_FALSE(TessikAnalysisManager::Instance.get());
  TessikAnalysisManager* first = make(T::ENGINE);
  EXPECT_EQ(TessikAnalysisManager::Instance.get().get(), first);
  // A newer manager takes over Instance, but the older one is not destroyed: two can live side by
  // side.
  TessikAnalysisManager* second = eng::SceneObject::create("Second")->addComponent<TessikAnalysisManager>();
  EXPECT_EQ(TessikAnalysisManager::Instance.get().get(), second);
  loadScene("Next", [] {});
  step();
  EXPECT_EQ(TessikAnalysisManager::Instance.get().get(), second) << "kept across scene loads";
  EXPECT_FALSE(first->destroying());
}

// Each "by type" operation with each backend: exactly what is recorded, in order.
TEST_F(TessikAnalysisManagerTest, ByTypeOperationsSendTheNamesAndParametersOfTheirBackend) {
  struct Case {
    std::function<void(TessikAnalysisManager&)> call;
    Strings engine, service;
  };
  // The level calls show how the backends differ: ENGINE names the event after the outcome and
  // passes level_index, while SERVICE sends one event, Levels, whose parameter is named after the
  // outcome.
  const std::vector<Case> cases = {
      {[](auto& m) { m.miniEvents("Intro"); },
       {"Mini_Events[Events=Intro](engine)"},
       {"Mini_Events[Events=Intro](service)"}},
      {[](auto& m) { m.LevelStartAnalysis("3"); },
       {"level_start[level_index=3](engine)"},
       {"Levels[Started=3](service)"}},
      {[](auto& m) { m.LevelCompleteAnalysis("3"); },
       {"level_complete[level_index=3](engine)"},
       {"Levels[Completed=3](service)"}},
      {[](auto& m) { m.LevelWinAnalysis("4"); },
       {"level_Win[level_index=4](engine)"},
       {"Levels[Win=4](service)"}},
      {[](auto& m) { m.LevelLoseAnalysis(""); },
       {"level_Lose[level_index=](engine)"},
       {"Levels[Lose=](service)"}},
      {[](auto& m) { m.DeviceSettings("LOW_DEVICE"); },
       {"Device_Settings[Type=LOW_DEVICE](engine)"},
       {"Device_Settings[Device_Type=LOW_DEVICE](service)"}},
  };
  for (T type : {T::ENGINE, T::SERVICE, T::SOCIAL, T::NONE}) {
    for (size_t i = 0; i < cases.size(); ++i) {
      // A new runtime for each of the 24 pairs of type and case starts with an empty record, so
      // described() holds the events of one call.
      restart();
      TessikAnalysisManager* m = make(type);
      // Lines logged while the manager was made must not count, since the SOCIAL check below wants
      // an empty log.
      log.clear();
      cases[i].call(*m);
      SCOPED_TRACE("case " + std::to_string(i) + " type " + std::to_string(int(type)));
      // SOCIAL and NONE both expect no events; the log tells them apart, as NONE alone writes "No
      // analytics sent".
      const Strings expected = type == T::ENGINE    ? cases[i].engine
                               : type == T::SERVICE ? cases[i].service
                                                    : Strings{};
      EXPECT_EQ(described(), expected);
      EXPECT_EQ(log.contains("No analytics sent"), type == T::NONE);
      if (type == T::SOCIAL) EXPECT_TRUE(log.lines().empty()) << "SOCIAL logs nothing";
    }
  }
}

// With ENGINE the version is the parameter's name and the ad text its value, so version 2.0 would
// give Ads_Analysis[2.0=INTERSTITIAL]; SERVICE uses the fixed name Ads.
TEST_F(TessikAnalysisManagerTest, AdAnalysisSendsByTypeThenTheGameVersionOncePerRun) {
  const std::string ver = v();
  // The service gets this event whatever the type, right after the first ad event and not again
  // after the second.
  const std::string gameVersion = "Game_Version[Version=V_" + ver + "](service)";
  const struct {
    T type;
    Strings expected;
  } cases[] = {
      {T::ENGINE,
       {"Ads_Analysis[" + ver + "=INTERSTITIAL](engine)", gameVersion,
        "Ads_Analysis[" + ver + "=REWARDED](engine)"}},
      {T::SERVICE,
       {"Ads_Analysis[Ads=INTERSTITIAL](service)", gameVersion, "Ads_Analysis[Ads=REWARDED](service)"}},
      {T::NONE, {gameVersion}},
      {T::SOCIAL, {gameVersion}},
  };
  for (const auto& c : cases) {
    restart();
    TessikAnalysisManager* m = make(c.type);
    m->AdAnalysis("INTERSTITIAL");
    EXPECT_FALSE(m->isFirstTime);
    m->AdAnalysis("REWARDED");
    EXPECT_EQ(described(), c.expected) << int(c.type);
  }
}

TEST_F(TessikAnalysisManagerTest, FixedBackendEventsIgnoreTheChoice) {
  const std::string ver = v();
  for (T type : {T::ENGINE, T::SERVICE, T::NONE, T::SOCIAL}) {
    restart();
    TessikAnalysisManager* m = make(type);
    // The two arguments are joined with an underscore into one value, "Pixel 7_2048";
    // CrossPromoAds below does the same.
    m->checkGraphicMemory("Pixel 7", "2048");
    m->AdStates("LOADED");
    m->CrossPromoAds("CP_WIDGET", "Clicked");
    m->CustomEvent("PlayButton_in_MainMenu");
    // Neither remote-config call adds an event: the expected list ends with the custom one.
    m->sendRemoteConfigAnalytics("FETCH_COMPLETED_UNZIPPED");
    m->sendRemoteConfigDeviceAnalytics("LOCAL_JSON");
    EXPECT_EQ(described(), (Strings{"Graphic_Memory[Device_Info_Memory=Pixel 7_2048](service)",
                                    "Ads_States[" + ver + "=LOADED](engine)",
                                    "CrossPromotions[" + ver + "=CP_WIDGET_Clicked](engine)",
                                    "PlayButton_in_MainMenu[](service)"}))
        << int(type);
  }
}

TEST_F(TessikAnalysisManagerTest, ServiceFailuresAreLoggedAndTheGameVersionIsRetried) {
  TessikAnalysisManager* m = make(T::SERVICE);
  m->CustomEvent("Mode_1 Selected");     // a blank is not allowed in an event name
  m->miniEvents(std::string(101, 'x'));  // text value too long
  EXPECT_TRUE(described().empty());
  int exceptions = 0;
  // rfind with position 0 tests for a prefix and each match adds 1, so the total is one exception
  // line per failed call.
  for (const auto& line : log.lines()) exceptions += line.rfind("Exception: ", 0) == 0;
  EXPECT_EQ(exceptions, 2);

  // The ad event fails, and the game-version check runs after it all the same.
  m->AdAnalysis(std::string(101, 'y'));
  EXPECT_EQ(described(), (Strings{"Game_Version[Version=V_" + v() + "](service)"}));
  EXPECT_FALSE(m->isFirstTime);
}

TEST_F(TessikAnalysisManagerTest, AFailedGameVersionIsRetriedAtTheNextAdEventOnly) {
  // SOCIAL sends nothing for the ad event itself, so the record can hold only the game version.
  TessikAnalysisManager* m = make(T::SOCIAL);
  auto& platform = rt().system<eng::PlatformSystem>();
  platform.version = std::string(120, '9');  // "V_" + version is over the text limit
  m->AdAnalysis("BANNER");
  // "V_" and 120 digits make 122 characters, the send fails, and the flag stays true so that a
  // later ad event tries again.
  EXPECT_TRUE(m->isFirstTime);
  EXPECT_TRUE(described().empty());
  EXPECT_TRUE(log.contains("Exception: "));

  platform.version = "2.0";
  m->miniEvents("Intro");  // only ad events retry it
  EXPECT_TRUE(described().empty());
  m->AdAnalysis("BANNER");
  // The ad event before this one sent the version and cleared the flag, so this one adds nothing.
  m->AdAnalysis("BANNER");
  EXPECT_EQ(described(), (Strings{"Game_Version[Version=V_2.0](service)"}));
}

}  // namespace
}  // namespace gb
