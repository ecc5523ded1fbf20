/*
 * Checks Animation's clock, wrapping, fading and events by recording what each clip is asked to
 * sample. The fixture's clips append their name and time to the shared poses list, so its last
 * entry is the pose that wins. Time moves either through step(), which runs frames under the time
 * scale, or through advance(), which takes exact seconds.
 */
#include "engine/render/Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Animation;
using eng::AnimationClip;
using eng::WrapMode;

// Counts the calls an animation event makes.
class Counter final : public eng::Component {
 public:
  int hits = 0;
  void hit() { ++hits; }
};

class AnimationTest : public gbtest::RuntimeTest {
 protected:
  // Each clip writes its name and sample time into `poses`.
  AnimationClip clip(const std::string& name, float length, WrapMode mode) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrapMode = mode;
    // Captures name by value because the callback outlives this call, and this because it appends
    // to the fixture's list.
    c.sample = [this, name](eng::SceneObject&, float t) { poses.push_back({name, t}); };
    return c;
  }
  Animation* animation() {
    auto* a = eng::SceneObject::create("Robot")->addComponent<Animation>();
    // Turned off so that tests start clips themselves.
    a->playAutomatically = false;
    return a;
  }
  struct Pose {
    std::string clip;
    float t;
  };
  std::vector<Pose> poses;
};

TEST_F(AnimationTest, PlayAdvancesInScaledTimeAndOnceStopsOnItsLastPose) {
  Animation* a = animation();
  a->addClip(clip("Kick", 0.5f, WrapMode::Once));
  ASSERT_TRUE(a->play("Kick"));
  eng::Time::setTimeScale(0.5f);
  // With 1/60 s frames, 30 × 1/60 × 0.5 = 0.25.
  step(30);  // 0.25 s of scaled time
  EXPECT_TRUE(a->isPlaying("Kick"));
  EXPECT_NEAR(a->state("Kick")->time, 0.25, 1e-4);
  EXPECT_NEAR(poses.back().t, 0.25, 1e-4);

  a->state("Kick")->speed = 2;
  step(16);  // 0.25 + 16 × dt × 0.5 × 2 > 0.5
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(poses.back().t, 0.5f) << "the last pose is the clip's end";
  const size_t sampled = poses.size();
  step(5);
  EXPECT_EQ(poses.size(), sampled) << "a stopped clip samples no more";

  log.clear();
  EXPECT_FALSE(a->play("Missing"));
  EXPECT_TRUE(log.contains("no clip of that name"));
}

TEST_F(AnimationTest, WrapModesMapTimeIntoTheClip) {
  const struct {
    WrapMode mode;
    float sampled;  // after 1.25 s of a 1 s clip
    bool playing;
  } cases[] = {
      {WrapMode::Loop, 0.25f, true}, {WrapMode::PingPong, 0.75f, true}, {WrapMode::ClampForever, 1, true}};
  // After 1.25 s, Loop gives 1.25 - 1 = 0.25 and PingPong, on its way back, 2 - 1.25 = 0.75.
  // ClampForever holds the end at 1 but still counts as playing, where Once would stop.
  for (const auto& c : cases) {
    Animation* a = animation();
    a->addClip(clip("Walk", 1, c.mode));
    a->play("Walk");
    a->advance(1.25f);
    EXPECT_NEAR(poses.back().t, c.sampled, 1e-4) << static_cast<int>(c.mode);
    EXPECT_EQ(a->isPlaying(), c.playing) << static_cast<int>(c.mode);
  }
}

TEST_F(AnimationTest, CrossFadeHandsOverWeightAndStopsTheOldState) {
  Animation* a = animation();
  a->addClip(clip("Idle", 1, WrapMode::Loop));
  a->addClip(clip("Run", 1, WrapMode::Loop));
  a->play("Idle");
  step(6);
  a->crossFade("Run", 0.5f);
  EXPECT_EQ(a->state("Run")->time, 0);
  a->advance(0.25f);
  EXPECT_NEAR(a->state("Run")->weight, 0.5, 1e-4);
  EXPECT_NEAR(a->state("Idle")->weight, 0.5, 1e-4);
  EXPECT_TRUE(a->isPlaying("Idle"));
  // The fade is now 0.35 s into 0.5 s, so Run weighs about 0.7 and Idle 0.3.
  a->advance(0.1f);
  EXPECT_EQ(poses.back().clip, "Run") << "the heavier state samples last, so its pose wins";
  a->advance(0.2f);
  // At 0.55 s the fade is over: the old state stops and rewinds, while Run keeps its own time.
  EXPECT_FALSE(a->isPlaying("Idle"));
  EXPECT_EQ(a->state("Idle")->time, 0);
  EXPECT_EQ(a->state("Run")->weight, 1);
  EXPECT_NEAR(a->state("Run")->time, 0.55, 1e-4);

  a->stop();
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, EventsFireEachTimePlaybackPassesThem) {
  auto* counter = eng::SceneObject::create("Counter")->addComponent<Counter>();
  Animation* a = animation();
  AnimationClip swing = clip("Swing", 1, WrapMode::Loop);
  swing.events.resize(2);
  swing.events[0].time = 0;
  swing.events[0].event.add(counter, &Counter::hit);
  swing.events[1].time = 0.5f;
  swing.events[1].event.add(counter, &Counter::hit);
  a->addClip(swing);
  a->play("Swing");
  a->advance(0.1f);
  EXPECT_EQ(counter->hits, 1) << "an event at 0 fires on the first advance";
  a->advance(0.4f);
  EXPECT_EQ(counter->hits, 2);
  // The span starts at 0.5, whose event has already fired, and ends on 1.5, which counts.
  // Including both ends would make five hits.
  a->advance(1.0f);  // passes 1.0 (the start again) and 1.5
  EXPECT_EQ(counter->hits, 4);
}

TEST_F(AnimationTest, PlaysAutomaticallyWhenEnabledAndAdvancesOnlyWhileActive) {
  loadScene("Anim", [this] {
    auto* a = eng::SceneObject::create("Door")->addComponent<Animation>();
    a->clip = "Open";
    a->addClip(clip("Open", 2, WrapMode::Once));
  });
  auto* a = eng::Scenes::find("Door")->getComponent<Animation>();
  EXPECT_TRUE(a->isPlaying("Open"));
  // Six frames of 1/60 s give 0.1 s; the six after deactivation must add nothing.
  step(6);
  a->gameObject().setActive(false);
  step(6);
  EXPECT_NEAR(a->state("Open")->time, 0.1, 1e-4);
}

}  // namespace
