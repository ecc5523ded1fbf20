/*
 * Checks a handler that pauses the playing audio sources on TurnSoundOnOff(false) and continues
 * them on TurnSoundOnOff(true). The first call fills AllAudioSources with what it finds and
 * EnabledAudioSources with those that were sounding; the second resumes the latter and empties
 * both lists. A source can be destroyed between the two calls, so the resume has to cope with
 * entries that are gone.
 */
#include "game/audio/PausePanelSoundHandler.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/audio/soundManager.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class PausePanelSoundHandlerTest : public gbtest::RuntimeTest {
 protected:
  eng::AudioSource* standalone(const std::string& name, bool playing) {
    auto* source = eng::SceneObject::create(name)->addComponent<eng::AudioSource>();
    source->playOnAwake = false;
    // 20 s outlasts the few simulated seconds of the test, so a source that is not playing was
    // paused and did not simply run out.
    source->setClip(eng::AudioClip::tone(name, 330, 20.0f));
    if (playing) source->play();
    return source;
  }
};

TEST_F(PausePanelSoundHandlerTest, PausesEveryPlayingSoundAndResumesOnlyThoseThatStillExist) {
  soundManager* m = nullptr;
  PausePanelSoundHandler* handler = nullptr;
  loadScene("Game", [&] {
    auto* object = eng::SceneObject::create("SoundManager");
    auto* music = object->addComponent<eng::AudioSource>();
    music->playOnAwake = false;
    m = object->addComponent<soundManager>();
    m->musicSource = music;
    handler = eng::SceneObject::create("PauseDialog")->addComponent<PausePanelSoundHandler>();
  });
  m->playMusicSound(eng::AudioClip::tone("song", 220, 30.0f), 1.0f);
  m->playEffectSound(eng::AudioClip::tone("fx", 440, 10.0f), 1.0f);
  eng::AudioSource* idle = standalone("Idle", false);
  eng::AudioSource* engine = standalone("Engine", true);
  // Held through a Ref because the object is destroyed during the pause: the Ref then tests false,
  // where a plain pointer would dangle.
  eng::Ref<eng::AudioSource> doomed(standalone("Doomed", true));
  runFor(1.0);

  handler->TurnSoundOnOff(false);
  EXPECT_EQ(handler->EnabledAudioSources.size(), 4u) << "music, one effect, Engine, Doomed";
  EXPECT_GE(handler->AllAudioSources.size(), 9u) << "music, five effect sources, three standalone";
  // Positions are taken right after the pause, so equality two seconds later shows that the
  // sources stood still.
  const float musicAt = m->musicSource->time();
  const float fxAt = m->effectSources[0]->time();
  runFor(2.0);
  EXPECT_FALSE(m->musicSource->isPlaying());
  EXPECT_FALSE(engine->isPlaying());
  EXPECT_FLOAT_EQ(m->musicSource->time(), musicAt) << "paused, not advancing";
  EXPECT_FLOAT_EQ(m->effectSources[0]->time(), fxAt);
  eng::destroy(&doomed->gameObject());
  // The frame completes the destruction, so the resume really meets a missing source.
  step();
  ASSERT_FALSE(doomed);

  handler->TurnSoundOnOff(true);
  EXPECT_TRUE(m->musicSource->isPlaying());
  EXPECT_TRUE(m->effectSources[0]->isPlaying());
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_FALSE(idle->isPlaying()) << "silent at the pause, untouched";
  EXPECT_FALSE(m->effectSources[1]->isPlaying());
  EXPECT_TRUE(handler->AllAudioSources.empty());
  EXPECT_TRUE(handler->EnabledAudioSources.empty());
  step();
  EXPECT_GT(m->musicSource->time(), musicAt) << "goes on from where it stopped";
  // The two bounds belong together: the lower one rules out a restart from zero, the upper one a
  // jump over the two seconds spent paused.
  EXPECT_LT(m->musicSource->time(), musicAt + 0.1f);
}

}  // namespace
}  // namespace gb
