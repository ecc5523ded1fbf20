#include "engine/render/ProceduralClips.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Quat;
using eng::SceneObject;
using eng::Vec3;

void expectNear(Vec3 a, Vec3 b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

class ProceduralClipsTest : public gbtest::RuntimeTest {};

TEST_F(ProceduralClipsTest, CharacterBobsThenCrossFadesToFallingAndLiesStill) {
  SceneObject* lady = nullptr;
  eng::Animation* anim = nullptr;
  loadScene("Street", [&] {
    lady = SceneObject::create("Lady");
    lady->transform().localPosition = {2, 0, 0};
    anim = lady->addComponent<eng::Animation>();
    anim->addClip(eng::clips::bob("idle", {2, 0, 0}, 0.2f, 1));
    anim->addClip(eng::clips::fall("falling", {2, 0, 0}, Quat::identity(), 0.5f, Vec3::right(), 0.3f));
    anim->clip = "idle";
  });
  step(15);  // a quarter swing: at the top
  expectNear(lady->transform().localPosition, {2, 0.2f, 0}, "bobbing");

  anim->crossFade("falling");  // the default fade
  EXPECT_TRUE(anim->isPlaying("falling"));
  step(60);
  EXPECT_FALSE(anim->isPlaying("idle")) << "faded out";
  EXPECT_TRUE(anim->isPlaying("falling")) << "a fall holds its last pose";
  expectNear(lady->transform().forward(), {0, -1, 0}, "lying face down");
  expectNear(lady->transform().localPosition, {2, -0.3f, 0}, "sunk by the drop");
}

TEST_F(ProceduralClipsTest, AnimatorMovesItsObjectOnlyWhileEnabled) {
  SceneObject* wheel = nullptr;
  eng::Animator* animator = nullptr;
  loadScene("Garage", [&] {
    wheel = SceneObject::create("Wheel");
    animator = wheel->addComponent<eng::Animator>();
    animator->addClip(eng::clips::spin("turn", Quat::identity(), Vec3::right(), 1));
    animator->addClip(eng::clips::pulse("pulse", Vec3::one(), 0.5f, 1));
  });
  EXPECT_EQ(animator->currentState(), "turn") << "the first clip is the entry state";
  step(15);
  expectNear(wheel->transform().forward(), {0, -1, 0}, "a quarter turn about x");

  animator->setEnabled(false);
  step(30);
  expectNear(wheel->transform().forward(), {0, -1, 0}, "held while disabled");
  animator->setEnabled(true);
  step(15);
  expectNear(wheel->transform().forward(), {0, 0, -1}, "goes on from where it was");

  animator->speed = 2;
  animator->play("pulse");
  step(15);  // half a period at double speed: fully swollen
  expectNear(wheel->transform().localScale, {1.5f, 1.5f, 1.5f}, "pulse");
}

// A pose callback that puts a new clip in its own clip's place finishes on what it captured; the
// new clip poses from the next frame on.
// The clip "swing" whose callback, the first time it poses, hands `replace` a new "swing" (which
// logs "second") and then logs what it captured: a string long enough to live on the heap.
eng::AnimationClip selfReplacingClip(std::vector<std::string>& seen,
                                     std::function<void(eng::AnimationClip)> replace) {
  eng::AnimationClip first;
  first.name = "swing";
  first.wrapMode = eng::WrapMode::Loop;
  const std::string label(64, 'a');
  first.sample = [&seen, replace = std::move(replace), label](SceneObject&, float) {
    eng::AnimationClip second;
    second.name = "swing";
    second.wrapMode = eng::WrapMode::Loop;
    second.sample = [&seen](SceneObject&, float) { seen.emplace_back("second"); };
    replace(std::move(second));
    seen.push_back(label);  // the replaced callback's capture, read after the replacement
  };
  return first;
}

TEST_F(ProceduralClipsTest, AnimatorClipReplacedByItsOwnCallbackFinishesTheFrame) {
  eng::Animator* animator = nullptr;
  std::vector<std::string> seen;
  loadScene("Hall", [&] {
    animator = SceneObject::create("Door")->addComponent<eng::Animator>();
    animator->addClip(
        selfReplacingClip(seen, [&](eng::AnimationClip c) { animator->addClip(std::move(c)); }));
  });
  step(3);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::string(64, 'a'));
  EXPECT_EQ(seen[1], "second");
  EXPECT_EQ(seen.back(), "second");
}

TEST_F(ProceduralClipsTest, AnimationClipReplacedByItsOwnCallbackFinishesTheFrame) {
  eng::Animation* animation = nullptr;
  std::vector<std::string> seen;
  loadScene("Hall", [&] {
    animation = SceneObject::create("Door")->addComponent<eng::Animation>();
    // Replacing the clip stops the state: it is played again below.
    animation->addClip(
        selfReplacingClip(seen, [&](eng::AnimationClip c) { animation->addClip(std::move(c)); }));
    animation->clip = "swing";
  });
  step();  // played automatically: the first clip poses once and puts the second in its place
  animation->play("swing");
  step(2);
  EXPECT_EQ(seen, (std::vector<std::string>{std::string(64, 'a'), "second", "second"}));
}

}  // namespace
