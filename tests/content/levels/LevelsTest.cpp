#include "content/levels/Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/gameplay/Environment.h"
#include "content/gameplay/GameplayScene.h"
#include "content/gameplay/Guard.h"
#include "content/gameplay/PulseHazard.h"
#include "content/gameplay/RocketFlight.h"
#include "content/gameplay/Sparks.h"
#include "content/gameplay/Sweeper.h"
#include "content/gameplay/WeaponEffects.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiText.h"
#include "game/gameplay/BrightUp.h"
#include "game/gameplay/CustomEvents.h"
#include "game/gameplay/CutSceneCollision.h"
#include "game/gameplay/DialogueBoxHandler.h"
#include "game/gameplay/DisableMe.h"
#include "game/gameplay/DisableObject.h"
#include "game/gameplay/Fight_Tutorial.h"
#include "game/gameplay/FinalDestination.h"
#include "game/gameplay/GCCollector.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/gameplay/HideObject.h"
#include "game/gameplay/Hint_Populate_Data.h"
#include "game/gameplay/HitParticles_Enabler.h"
#include "game/gameplay/LEvelFail.h"
#include "game/gameplay/LauncherMechanics_Handler.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/LevelLoader.h"
#include "game/gameplay/Minmap.h"
#include "game/gameplay/MoveTowards.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/Quit.h"
#include "game/gameplay/Reference.h"
#include "game/gameplay/Rotate.h"
#include "game/gameplay/RotateObj.h"
#include "game/gameplay/ShakeCamera.h"
#include "game/gameplay/ShellRemover_Handler.h"
#include "game/gameplay/SimpleRotate.h"
#include "game/gameplay/ThirdPersonOrbitCam.h"
#include "game/gameplay/TrailEffectManager.h"
#include "game/gameplay/Tutorial_Show_Enabler.h"
#include "game/gameplay/Typewriter.h"
#include "game/gameplay/WaypointVehicle.h"
#include "game/gameplay/WomanFalling.h"
#include "game/state/PlayerPrefsKeys.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "support/RuntimeFixture.h"

namespace content {
namespace {

using eng::SceneObject;
using eng::Vec3;

// What one level holds, read off the objects its prefab built in the gameplay scene.
struct Survey {
  std::string name;
  SceneObject* root = nullptr;
  float routeLength = 0;  // start → each destination → goal, in metres
  int cars = 0;           // Traffic/TrafficCar*
  int hazards = 0;        // LEvelFail boxes other than the cars' own
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The whole game's content, with each level built the way the menus start it: "GamePlay 3-New"
// loaded with the episode and level stored.
class LevelsTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { registerContent(runtime); }

  static std::string prefabName(int episode, int level) {
    return "Mode" + std::to_string(episode) + "/Level0" + std::to_string(level);
  }

  Survey load(int episode, int level) {
    eng::Prefs::setInt(gb::keys::kMode, episode);
    eng::Prefs::setInt(gb::keys::kSelectedLevel, level - 1);
    rt().world().loadNow(kGameplaySceneName);
    Survey s;
    s.name = prefabName(episode, level);
    s.root = rt().world().findByPath("Level0" + std::to_string(level));
    if (!s.root) return s;
    SceneObject* start = s.root->findChild("PlayerStart");
    SceneObject* route = s.root->findChild("Route");
    if (start && route) {
      Vec3 at = start->transform().position();
      for (const auto& stretch : route->children())
        for (const auto& c : stretch->children())
          if (startsWith(c->name(), "Destination") || c->name() == "Goal") {
            s.routeLength += (c->transform().position() - at).magnitude();
            at = c->transform().position();
          }
    }
    if (SceneObject* traffic = s.root->findChild("Traffic"))
      for (const auto& c : traffic->children()) s.cars += startsWith(c->name(), "TrafficCar");
    for (gb::LEvelFail* f : s.root->getComponentsInChildren<gb::LEvelFail>(true))
      s.hazards += !startsWith(f->gameObject().name(), "TrafficCar");
    return s;
  }
};

TEST_F(LevelsTest, FromTheSecondLevelOnTheRouteAsksForTimingAndAFight) {
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = episode == 1 ? 2 : 1; level <= 5; ++level) {
      const Survey s = load(episode, level);
      SCOPED_TRACE(s.name);
      ASSERT_NE(s.root, nullptr);
      const size_t timed = s.root->getComponentsInChildren<Sweeper>(true).size() +
                           s.root->getComponentsInChildren<PulseHazard>(true).size();
      EXPECT_GE(timed, 1u) << "a hazard on the route to time";
      EXPECT_GE(s.root->getComponentsInChildren<Guard>(true).size(), 1u) << "a guard to beat";
    }
}

// The seed of the run places the cars on their loops and sets the moving pieces' phases.
TEST_F(LevelsTest, TheRunsSeedDecidesWhereTheMovingThingsStart) {
  auto snapshot = [&](uint64_t seed) {
    eng::Random::initState(seed);
    const Survey s = load(2, 3);
    step();
    std::vector<float> at;
    for (auto* m : s.root->getComponentsInChildren<Sweeper>(true))
      at.push_back(m->transform().position().x + m->transform().position().z);
    for (auto* c : s.root->getComponentsInChildren<gb::WaypointVehicle>(true))
      at.push_back(c->transform().position().x + c->transform().position().z);
    return at;
  };
  const std::vector<float> first = snapshot(1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(snapshot(1), first) << "the same seed, the same start";
  EXPECT_NE(snapshot(2), first) << "another seed, another start";
}

TEST_F(LevelsTest, EveryLevelFadesInShowsAHintAndCleansUpAfterItself) {
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = 1; level <= 5; ++level) {
      const Survey s = load(episode, level);
      SCOPED_TRACE(s.name);
      ASSERT_NE(s.root, nullptr);
      SceneObject* fade = s.root->findChild("FadeCanvas/FadeIn");
      EXPECT_TRUE(fade && fade->getComponent<gb::BrightUp>()) << "FadeCanvas/FadeIn with BrightUp";
      EXPECT_NE(s.root->getComponent<gb::GCCollector>(), nullptr) << "GCCollector on the root";
      SceneObject* hint = s.root->findChild("StoryCanvas/DialogueBox/HintText");
      auto* hints = hint ? hint->getComponent<gb::Hint_Populate_Data>() : nullptr;
      auto* label = hint ? hint->getComponent<eng::UiText>() : nullptr;
      if (!hints || !label || hints->hint_data.empty()) {
        ADD_FAILURE() << "no StoryCanvas/DialogueBox/HintText with Hint_Populate_Data over hints and a label";
      } else {
        EXPECT_NE(label->text.find(hints->hint_data[0]), std::string::npos)
            << "the first hint stands under the story";
      }
      EXPECT_NE(s.root->findChild("StoryCanvas/DialogueBox/StoryText"), nullptr);
      EXPECT_GT(s.routeLength, 0);
    }
}

// The low hazards beside the route read as what they are (spikes on a strip, a sparking cable, a
// pool of oil), while what fails the level is still the hazard's own box and nothing else.
TEST_F(LevelsTest, EveryLowHazardLooksLikeWhatItIsAndOnlyItsBoxCollides) {
  std::set<std::string> kinds;
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = 1; level <= 5; ++level) {
      const Survey s = load(episode, level);
      SCOPED_TRACE(s.name);
      ASSERT_NE(s.root, nullptr);
      for (gb::LEvelFail* f : s.root->findChild("Route")->getComponentsInChildren<gb::LEvelFail>(true)) {
        SceneObject& h = f->gameObject();
        const std::string kind = startsWith(h.name(), "SpikeStrip")  ? "spikes"
                                 : startsWith(h.name(), "LiveCable") ? "cable"
                                 : startsWith(h.name(), "OilSpill")  ? "oil"
                                                                     : "";
        if (kind.empty()) continue;
        kinds.insert(kind);
        SCOPED_TRACE(h.name());
        const auto colliders = h.getComponentsInChildren<eng::Collider>(true);
        ASSERT_EQ(colliders.size(), 1u);
        auto* box = dynamic_cast<eng::BoxCollider*>(colliders[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(&box->gameObject(), &h);
        EXPECT_EQ(box->size, Vec3::one()) << "sized by the hazard's scale, as laid out";
        EXPECT_EQ(h.getComponent<eng::MeshRenderer>(), nullptr) << "the box itself is not drawn";
        SceneObject* frame = h.findChild("Look/Frame");
        ASSERT_NE(frame, nullptr);
        int spikes = 0, sparks = 0;
        for (const auto& c : frame->children()) {
          spikes += startsWith(c->name(), "Spike");
          sparks += startsWith(c->name(), "Spark");
          // Every part stands within the hazard's footprint and no higher than its box.
          const Vec3 local = h.transform().inverseTransformPoint(c->transform().position());
          EXPECT_LE(std::abs(local.x), 0.55f) << c->name();
          EXPECT_LE(std::abs(local.z), 0.55f) << c->name();
          EXPECT_LE(local.y, 1.0f) << c->name();
        }
        if (kind == "spikes") EXPECT_GE(spikes, 6);
        if (kind == "cable") {
          EXPECT_GE(sparks, 3);
          EXPECT_NE(frame->getComponent<Sparks>(), nullptr);
        }
        if (kind == "oil") EXPECT_NE(frame->findChild("Pool"), nullptr);
      }
    }
  EXPECT_EQ(kinds.size(), 3u) << "spike strips, cables and oil all appear";
}

// The passers-by, their manholes and cues stand on the city's ground, inside the quay wall (not
// out at sea beyond an outer street).
TEST_F(LevelsTest, EveryPasserByStandsInsideTheCity) {
  constexpr float kInside = content::env::kCityHalf - 1;
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = 1; level <= 5; ++level) {
      const Survey s = load(episode, level);
      SCOPED_TRACE(s.name);
      ASSERT_NE(s.root, nullptr);
      SceneObject* group = s.root->findChild("Bystanders");
      if (!group) continue;
      for (const auto& c : group->children()) {
        const Vec3 p = c->transform().position();
        EXPECT_TRUE(std::fabs(p.x) < kInside && std::fabs(p.z) < kInside)
            << c->name() << " at (" << p.x << ", " << p.z << ")";
      }
    }
}

// Play opens with the robot on PlayerStart, facing along the first leg of the route (towards
// Destination1, or the goal of a one-leg route), and the player camera behind it.
TEST_F(LevelsTest, EveryLevelStartsTheRobotOnItsStartFacingTheFirstLeg) {
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = 1; level <= 5; ++level) {
      const Survey s = load(episode, level);
      SCOPED_TRACE(s.name);
      ASSERT_NE(s.root, nullptr);
      step(3);
      SceneObject* start = s.root->findChild("PlayerStart");
      SceneObject* first = s.root->findChild("Route/Stretch1/Destination1");
      if (!first) first = s.root->findChild("Route/Stretch1/Goal");
      ASSERT_TRUE(start && first);
      auto* player = eng::Scenes::findObjectOfType<services::controller::ThirdPersonPlayer>();
      ASSERT_NE(player, nullptr);
      const Vec3 p = player->transform().position(), at = start->transform().position();
      EXPECT_LT(Vec3(p.x - at.x, 0, p.z - at.z).magnitude(), 0.1f) << "on PlayerStart";
      Vec3 leg = first->transform().position() - at;
      leg.y = 0;
      const Vec3 facing = player->transform().forward();
      EXPECT_GT(Vec3::dot(facing, leg.normalized()), 0.99f)
          << "faces (" << facing.x << ", " << facing.z << "), heading " << player->heading()
          << ", the first leg runs (" << leg.normalized().x << ", " << leg.normalized().z << ")";
      SceneObject* camera = eng::Scenes::find("//PlayerCamera");
      ASSERT_NE(camera, nullptr);
      Vec3 back = p - camera->transform().position();
      back.y = 0;
      EXPECT_GT(Vec3::dot(back.normalized(), leg.normalized()), 0.9f)
          << "the camera looks along the leg from behind";
    }
}

// Within an episode the levels only get harder: each level's route is at least as long as the
// one before it, and it holds at least as many traffic cars and hazards together.
TEST_F(LevelsTest, LaterLevelsOfAnEpisodeAreNeitherShorterNorQuieterThanEarlierOnes) {
  for (int episode = 1; episode <= 3; ++episode) {
    Survey before = load(episode, 1);
    ASSERT_NE(before.root, nullptr) << before.name;
    for (int level = 2; level <= 5; ++level) {
      const Survey s = load(episode, level);
      SCOPED_TRACE(s.name + " after " + before.name);
      ASSERT_NE(s.root, nullptr);
      EXPECT_GE(s.routeLength, before.routeLength - 0.01f);
      EXPECT_GE(s.cars + s.hazards, before.cars + before.hazards)
          << s.cars << " cars + " << s.hazards << " hazards against " << before.cars << " + "
          << before.hazards;
      EXPECT_GT(s.cars, 0);
      EXPECT_GT(s.hazards, 0);
      before = s;
    }
  }
}

// Every gameplay component of the game is placed by some content: the gameplay scenes, the
// fifteen levels, the shop, the weapons' effect templates and the logo screen (Quit: in a level
// the back key frees the cursor instead).
TEST_F(LevelsTest, TheGameplayContentPlacesEveryGameplayComponent) {
  struct Kind {
    const char* name;
    bool (*on)(const SceneObject&);
  };
#define GB_KIND(T)                                                              \
  Kind {                                                                        \
    #T, [](const SceneObject& o) { return o.getComponent<gb::T>() != nullptr; } \
  }
  const std::vector<Kind> kinds = {
      GB_KIND(FinalDestination),
      GB_KIND(LEvelFail),
      GB_KIND(CutSceneCollision),
      GB_KIND(WomanFalling),
      GB_KIND(Fight_Tutorial),
      GB_KIND(Tutorial_Show_Enabler),
      GB_KIND(Typewriter),
      GB_KIND(DialogueBoxHandler),
      GB_KIND(Hint_Populate_Data),
      GB_KIND(LauncherMechanics_Handler),
      GB_KIND(ShellRemover_Handler),
      GB_KIND(HitParticles_Enabler),
      GB_KIND(CustomEvents),
      GB_KIND(DisableObject),
      GB_KIND(DisableMe),
      GB_KIND(HideObject),
      GB_KIND(MoveTowards),
      GB_KIND(RotateObj),
      GB_KIND(Rotate),
      GB_KIND(SimpleRotate),
      GB_KIND(Minmap),
      GB_KIND(PlayerController),
      GB_KIND(BrightUp),
      GB_KIND(ShakeCamera),
      GB_KIND(TrailEffectManager),
      GB_KIND(Quit),
      GB_KIND(GCCollector),
      GB_KIND(WaypointVehicle),
      GB_KIND(GamePlayHud),
      GB_KIND(LevelHandler),
      GB_KIND(LevelLoader),
      GB_KIND(Reference),
      GB_KIND(ThirdPersonOrbitCam),
  };
#undef GB_KIND
  std::set<std::string> found;
  auto survey = [&] {
    rt().world().forEachObject([&](SceneObject& o) {
      for (const Kind& k : kinds)
        if (k.on(o)) found.insert(k.name);
      return true;
    });
  };
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = 1; level <= 5; ++level) {
      ASSERT_NE(load(episode, level).root, nullptr) << prefabName(episode, level);
      survey();
    }
  rt().world().loadNow(kShoppingMallSceneName);  // with "Assets/ShopData"
  survey();
  rt().world().loadNow("Logo");
  survey();
  for (const char* effect : {kShellPrefab, kHitSparkPrefab, kBlastPrefab, kRocketPrefab}) {
    ASSERT_TRUE(eng::Resources::loadPrefab(effect)) << effect;
    eng::instantiate(eng::Resources::loadPrefab(effect));
  }
  survey();
  for (const Kind& k : kinds) EXPECT_TRUE(found.count(k.name)) << k.name << " is placed by no content";
}

// The launcher in play: in Mode3/Level01 the robot stands on the third stretch, 12 m from its
// road block and facing it, and the HUD's rocket button fires. Only the wall stops the rocket on
// the way (not the street, the level's markers or hazards), and the blast shakes the player
// camera.
TEST_F(LevelsTest, TheHudsRocketButtonBringsALevelsRoadBlockDown) {
  const Survey s = load(3, 1);
  ASSERT_NE(s.root, nullptr);
  step();
  SceneObject* stretch = s.root->findChild("Route/Stretch3");
  ASSERT_NE(stretch, nullptr);
  stretch->setActive(true);  // as Destination2 opens it
  SceneObject* block = stretch->findChild("Roadblock1");
  ASSERT_NE(block, nullptr);
  SceneObject* wall = block->findChild("Wall");
  SceneObject* rubble = block->findChild("Rubble");
  ASSERT_TRUE(wall && rubble);
  auto* player = eng::Scenes::findObjectOfType<services::controller::ThirdPersonPlayer>();
  ASSERT_NE(player, nullptr);
  // 12 m beyond the block (the stretch runs towards -Z), facing back at it along the level's
  // start heading (+Z).
  ASSERT_NEAR(player->transform().forward().z, 1, 1e-3f);
  player->transform().setPosition(block->transform().position() - Vec3{0, 0, 12});
  auto* follow = eng::Scenes::findObjectOfType<services::controller::ThirdPersonCamera>();
  ASSERT_NE(follow, nullptr);
  follow->snap();  // the camera comes along at once
  step(2);

  SceneObject* button = eng::Scenes::find("//rocketLauncher_Clicked");
  ASSERT_NE(button, nullptr);
  button->getComponent<eng::UiButton>()->onClick.invoke();
  runFor(gb::LauncherMechanics_Handler::kLaunchDelay + 0.05);
  ASSERT_EQ(eng::Scenes::findObjectsOfType<RocketFlight>().size(), 1u);
  int frames = 0;  // under 10 m to go at 26 m/s
  while (!eng::Scenes::findObjectsOfType<RocketFlight>().empty() && frames < 60) {
    step();
    ++frames;
  }
  EXPECT_TRUE(eng::Scenes::findObjectsOfType<RocketFlight>().empty());
  EXPECT_LT(frames, 30);
  EXPECT_FALSE(wall->activeSelf());
  EXPECT_TRUE(rubble->activeSelf());
  auto blasts = eng::Scenes::findObjectsOfType<gb::HitParticles_Enabler>();
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_LT((blasts[0]->transform().position() - block->transform().position()).magnitude(), 2.5f);
  SceneObject* lens = eng::Scenes::find("//CameraShake");
  ASSERT_NE(lens, nullptr);
  EXPECT_TRUE(lens->getComponent<gb::ShakeCamera>()->isShakeRunning)
      << "the player camera shakes; it stands "
      << (lens->transform().position() - blasts[0]->transform().position()).magnitude()
      << " m from the blast";
}

// A careless walk: from the story's end the stick is held straight at the next checkpoint (then
// the goal), never waiting, dodging or fighting. The tutorial level lets such a walk through; from
// the second level of episode 1 on, every level fails it (its first guard, if nothing earlier,
// throws the robot back onto the live wire before it), whatever the seed.
struct CarelessCase {
  int episode, level;
  uint64_t seed;
};

class CarelessWalkTest : public LevelsTest, public ::testing::WithParamInterface<CarelessCase> {};

TEST_P(CarelessWalkTest, FailsEveryLevelButTheTutorial) {
  const CarelessCase c = GetParam();
  eng::Random::initState(c.seed);
  const Survey s = load(c.episode, c.level);
  ASSERT_NE(s.root, nullptr);
  step();
  auto* hud = eng::Scenes::findObjectOfType<gb::GamePlayHud>();
  auto* player = eng::Scenes::findObjectOfType<services::controller::ThirdPersonPlayer>();
  ASSERT_TRUE(hud && player);
  auto& input = rt().system<eng::InputSystem>();
  Vec3 legStart = player->transform().position(), legEnd = legStart;
  for (int frame = 0; frame < 60 * 120 && hud->outcome() == gb::GamePlayHud::Outcome::Open; ++frame) {
    if (SceneObject* ok = eng::Scenes::find("//EnableMusic"); ok && ok->activeInHierarchy())
      eng::ui::click("//EnableMusic");
    const Vec3 at = player->transform().position();
    Vec3 target;
    float best = 1e30f;
    for (gb::FinalDestination* d : eng::Scenes::findObjectsOfType<gb::FinalDestination>()) {
      const Vec3 p = d->transform().position();
      if ((p - at).magnitude() < best) best = (p - at).magnitude(), target = p;
    }
    if (best > 1e29f)
      if (SceneObject* goal = eng::Scenes::find("//Goal"); goal && goal->activeInHierarchy())
        target = goal->transform().position(), best = 0;
    if (best < 1e29f) {
      // Along the leg's line from the checkpoint before, 2.5 m ahead of the robot, as the arrows lead.
      if ((target - legEnd).magnitude() > 0.5f) legStart = legEnd, legEnd = target;
      const Vec3 leg = Vec3{legEnd.x - legStart.x, 0, legEnd.z - legStart.z}.normalized();
      const float along = std::min(Vec3::dot(at - legStart, leg) + 2.5f, (legEnd - legStart).magnitude());
      const Vec3 aim = legStart + leg * along;
      const Vec3 d = Vec3{aim.x - at.x, 0, aim.z - at.z}.normalized();
      const float r = player->inputYaw() * 3.14159265f / 180, fx = std::sin(r), fz = std::cos(r);
      input.holdAxis("Vertical", d.x * fx + d.z * fz);
      input.holdAxis("Horizontal", d.x * fz - d.z * fx);
    }
    step();
  }
  const bool tutorial = c.episode == 1 && c.level == 1;
  EXPECT_EQ(hud->outcome(), tutorial ? gb::GamePlayHud::Outcome::Won : gb::GamePlayHud::Outcome::Failed);
}

std::vector<CarelessCase> carelessCases() {
  std::vector<CarelessCase> out;
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = 1; level <= 5; ++level)
      for (uint64_t seed : {1, 3}) out.push_back({episode, level, seed});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, CarelessWalkTest, ::testing::ValuesIn(carelessCases()),
                         [](const auto& info) {
                           return "Episode" + std::to_string(info.param.episode) + "Level" +
                                  std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace content
