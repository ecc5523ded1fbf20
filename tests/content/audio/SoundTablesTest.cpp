#include "content/audio/SoundTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "game/audio/soundManager.h"
#include "support/RuntimeFixture.h"

namespace content {
namespace {

class SoundTablesTest : public gbtest::RuntimeTest {};

// The tables cost nothing until a backend asks for samples (the null backend never does); then
// each clip makes as many samples as its length promised, all within -1..1.
TEST_F(SoundTablesTest, EveryClipKnowsItsLengthAndIsSynthesizedOnlyWhenAskedFor) {
  auto* manager = eng::SceneObject::create("Sound")->addComponent<gb::soundManager>();
  fillSoundTables(*manager);
  std::vector<gb::ClipPtr> clips;
  for (const auto& group : manager->backgroundMusicClips)
    clips.insert(clips.end(), group.clips.begin(), group.clips.end());
  ASSERT_EQ(clips.size(), 2u) << "two themes";
  for (const auto& effect : manager->effectClips)
    clips.insert(clips.end(), effect.clips.begin(), effect.clips.end());
  for (const auto& clip : clips) {
    SCOPED_TRACE(clip->name);
    EXPECT_GT(clip->length(), 0.0f);
    EXPECT_FALSE(clip->synthesized());
  }
  step(60);
  for (const auto& clip : clips)
    EXPECT_FALSE(clip->synthesized()) << clip->name << " played on the null backend";

  for (const auto& clip : clips) {
    SCOPED_TRACE(clip->name);
    const std::vector<float>& pcm = clip->pcm();
    EXPECT_EQ(pcm.size(), clip->frames());
    float peak = 0;
    for (float v : pcm) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, 1.0f);
  }
  EXPECT_GT(clips.front()->length(), 10.0f) << "a theme runs for bars, not a blip";
}

}  // namespace
}  // namespace content
