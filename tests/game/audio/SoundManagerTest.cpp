/*
 * Checks the sound manager, a single surviving instance that plays music on one source and effects
 * on five sources used in rotation. A volume is a stored setting times a factor that comes with
 * the clip. An effect also ducks the music, which sinks frame by frame to a low level and rises
 * again once the effect's length has passed; soundIntensityDown and soundIntensityUp carry that
 * state from the play call into the frame steps. Preferences have to be stored before boot, since
 * the manager reads them when it is created.
 */
#include "game/audio/soundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiSlider.h"
#include "game/state/PlayerPrefsKeys.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// All clips share one pitch, as the tests tell them apart by pointer and need only their lengths.
ClipPtr tone(const std::string& name, float seconds) { return eng::AudioClip::tone(name, 440, seconds); }

class SoundManagerTest : public gbtest::RuntimeTest {
 protected:
  // A boot scene holding one sound manager with a music source and the given effect table.
  soundManager* boot(std::vector<effectClipsData> effects = {}) {
    soundManager* manager = nullptr;
    loadScene("Boot", [&] {
      auto* object = eng::SceneObject::create("SoundManager");
      auto* music = object->addComponent<eng::AudioSource>();
      music->playOnAwake = false;
      music->setLoop(true);
      manager = object->addComponent<soundManager>();
      manager->musicSource = music;
      manager->effectClips = std::move(effects);
      // The floor of the duck. The ducking tests compare with this 0.2, so changing it here
      // changes what they must expect.
      manager->musicVolumeLowIntensity = 0.2f;
    });
    return manager;
  }
  static eng::AudioSource& effect(soundManager& m, int i) { return *m.effectSources[i]; }
  static float musicVolume(soundManager& m) { return m.musicSource->volume(); }
};

TEST_F(SoundManagerTest, CreationMakesTheInstanceWithFiveStoppedEffectSourcesAndStoredVolumes) {
  eng::Prefs::setFloat(keys::kMusicVolume, 0.6f);
  eng::Prefs::setFloat(keys::kGameVolume, 0.0f);
  // Empty before the first boot; with an instance already present, the new manager would remove
  // itself as a second one.
  EXPECT_FALSE(soundManager::instance.get());
  soundManager* m = boot();
  EXPECT_EQ(soundManager::instance.get().get(), m);
  EXPECT_FLOAT_EQ(m->defaultMusicVolume, 0.6f);
  EXPECT_FLOAT_EQ(m->defaultvolume, 0.0f) << "a stored 0.0 stays 0.0";
  for (int i = 0; i < 5; ++i) {
    auto* child = m->gameObject().findChild("EffectSource_" + std::to_string(i));
    ASSERT_NE(child, nullptr) << i;
    // Child name and array index have to agree, as the other tests address the sources by index.
    EXPECT_EQ(child->getComponent<eng::AudioSource>(), m->effectSources[i].get());
    EXPECT_FALSE(effect(*m, i).loop());
    EXPECT_FALSE(effect(*m, i).playOnAwake);
    EXPECT_FALSE(effect(*m, i).isPlaying());
  }
  EXPECT_EQ(m->effectSourceNumber, 0);
  EXPECT_FLOAT_EQ(m->musicVolumeCurrentClip, 0.0f);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
  soundManager* first = boot();
  eng::Ref<soundManager> firstRef(first);
  soundManager* again = boot();  // the boot scene loaded once more brings a second manager
  // Taken before the frame runs, because the plain pointer is no longer valid once the second
  // manager has removed itself.
  eng::Ref<soundManager> secondRef(again);
  step();
  EXPECT_TRUE(firstRef);
  EXPECT_FALSE(secondRef) << "the second manager is removed at the end of its first frame";
  EXPECT_EQ(soundManager::instance.get().get(), first);
  loadScene("Other", [] {});
  step();
  ASSERT_TRUE(firstRef);
  EXPECT_EQ(soundManager::instance.get().get(), first);
  // The effect sources sit on child objects, so they must outlive the scene change together with
  // the manager.
  for (const auto& source : first->effectSources) EXPECT_TRUE(source);
}

TEST_F(SoundManagerTest, NamedEffectsPlayEveryMatchingEntryAtStoredVolumeTimesMaxVolum) {
  eng::Prefs::setFloat(keys::kGameVolume, 0.5f);
  auto click = tone("click", 0.1f), boomA = tone("boomA", 1.0f), boomB = tone("boomB", 1.0f);
  // With a stored volume of 0.5 the entries play at 0.5 × 0.8 = 0.4, 0.5 × 1.0 = 0.5 and 0.5 × 0.4
  // = 0.2.
  soundManager* m = boot({{"buttonClick", {click}, 0.8f}, {"boom", {boomA}, 1.0f}, {"boom", {boomB}, 0.4f}});

  m->playEffectSound("buttonClick");
  EXPECT_EQ(effect(*m, 0).clip(), click);
  EXPECT_TRUE(effect(*m, 0).isPlaying());
  EXPECT_FLOAT_EQ(effect(*m, 0).volume(), 0.4f);

  // Both entries of this name play, each on a source of its own, so they sound together and the
  // rotation index moves from 1 to 3.
  m->playEffectSound("boom");
  EXPECT_EQ(effect(*m, 1).clip(), boomA);
  EXPECT_FLOAT_EQ(effect(*m, 1).volume(), 0.5f);
  EXPECT_EQ(effect(*m, 2).clip(), boomB);
  EXPECT_FLOAT_EQ(effect(*m, 2).volume(), 0.2f);
  EXPECT_TRUE(effect(*m, 1).isPlaying() && effect(*m, 2).isPlaying());
  EXPECT_EQ(m->effectSourceNumber, 3);

  // Cleared so that the message found below can only come from the next call.
  log.clear();
  m->playEffectSound("ButtonClick");
  EXPECT_TRUE(log.contains("no sfx found with name: ButtonClick")) << "names are case-sensitive";
  EXPECT_EQ(m->effectSourceNumber, 3);
  step(10);
  EXPECT_FALSE(effect(*m, 0).isPlaying()) << "an effect plays once";
}

TEST_F(SoundManagerTest, SixthEffectReusesSourceZeroAndCutsItOff) {
  soundManager* m = boot();
  std::vector<ClipPtr> clips;
  // 5 s clips are all still playing after the one second below, so the sixth effect finds no idle
  // source.
  for (int i = 0; i < 6; ++i) clips.push_back(tone("fx" + std::to_string(i), 5.0f));
  for (int i = 0; i < 5; ++i) m->playEffectSound(clips[i], 1.0f);
  // Five plays take the index through 1, 2, 3 and 4 and back to 0.
  EXPECT_EQ(m->effectSourceNumber, 0);
  runFor(1.0);
  EXPECT_GT(effect(*m, 0).time(), 0.9f);
  m->playEffectSound(clips[5], 1.0f);
  EXPECT_EQ(effect(*m, 0).clip(), clips[5]);
  EXPECT_LT(effect(*m, 0).time(), 0.01f) << "restarted with the new clip";
  EXPECT_EQ(effect(*m, 1).clip(), clips[1]);
  EXPECT_TRUE(effect(*m, 1).isPlaying());
  EXPECT_EQ(m->effectSourceNumber, 1);

  m->StopAllSoundEffects();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(effect(*m, i).isPlaying()) << i;
}

// An entry without clips plays nothing and is logged; other entries of the name still play.
TEST_F(SoundManagerTest, AnEntryWithoutClipsPlaysNothingAndLogs) {
  auto hit = tone("hit", 0.5f);
  soundManager* m = boot({{"hit", {}, 1.0f}, {"hit", {hit}, 1.0f}, {"empty", {}, 1.0f}});
  m->playEffectSound("empty");
  EXPECT_TRUE(log.contains("sfx entry without clips: empty"));
  EXPECT_FALSE(log.contains("no sfx found with name: empty"));
  // The rotation index moves only when a clip is really played, so the entry without clips uses up
  // no source.
  EXPECT_EQ(m->effectSourceNumber, 0);
  EXPECT_FALSE(m->soundIntensityDown) << "nothing played, nothing ducked";
  m->playEffectSound("hit");
  EXPECT_EQ(effect(*m, 0).clip(), hit);
  EXPECT_TRUE(effect(*m, 0).isPlaying());
  // Of the two entries named hit only the second has a clip, so the index advances by one and not
  // by two.
  EXPECT_EQ(m->effectSourceNumber, 1);
}

TEST_F(SoundManagerTest, MusicStartsAtStoredVolumeTimesFactorWhichBecomesTheNewDefault) {
  eng::Prefs::setFloat(keys::kMusicVolume, 0.8f);
  soundManager* m = boot();
  auto song = tone("song", 10.0f);
  m->playMusicSound(song, 0.5f);
  EXPECT_EQ(m->musicSource->clip(), song);
  EXPECT_TRUE(m->musicSource->isPlaying());
  // 0.8 × 0.5 = 0.4. The product also replaces defaultMusicVolume, so the factor enters once more
  // in the target of the later rise: 0.4 × 0.5 = 0.2.
  EXPECT_FLOAT_EQ(musicVolume(*m), 0.4f);
  EXPECT_FLOAT_EQ(m->defaultMusicVolume, 0.4f);
  EXPECT_FLOAT_EQ(m->musicVolumeCurrentClip, 0.5f);
  runFor(1.0);
  EXPECT_GT(m->musicSource->time(), 0.9f);

  // After a duck the music rises back to at least defaultMusicVolume × factor = 0.2.
  m->playEffectSound(tone("fx", 0.5f), 1.0f);
  runFor(2.0);
  EXPECT_GE(musicVolume(*m), 0.2f - 1e-5f);
  // The rise moves in steps and ends at or just above its target, hence a narrow band instead of
  // one exact value.
  EXPECT_LT(musicVolume(*m), 0.2f + 0.031f);
  EXPECT_FALSE(m->soundIntensityUp);

  m->stopMusicSound();
  EXPECT_FALSE(m->musicSource->isPlaying());
}

TEST_F(SoundManagerTest, VolumeChangesWriteTheKeysAndApply) {
  soundManager* m = boot();
  auto* sliders = eng::SceneObject::create("Sliders");
  auto* fx = sliders->addComponent<eng::UiSlider>();
  auto* music = sliders->addComponent<eng::UiSlider>();
  m->volumeSlider = fx;
  m->musicSlider = music;
  m->playMusicSound(tone("song", 10.0f), 0.5f);
  m->playEffectSound(tone("long", 5.0f), 1.0f);

  fx->setValue(0.25f);
  // Called by hand, since nothing in this scene connects the slider to the handler.
  m->OnVolumeChange();
  EXPECT_FLOAT_EQ(eng::Prefs::getFloat(keys::kGameVolume, 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(m->defaultvolume, 0.25f);
  // An effect takes its volume when it starts, so the new setting first shows on the next effect,
  // on source 1.
  EXPECT_FLOAT_EQ(effect(*m, 0).volume(), 1.0f) << "a playing effect keeps its volume";
  m->playEffectSound(tone("next", 0.1f), 1.0f);
  EXPECT_FLOAT_EQ(effect(*m, 1).volume(), 0.25f);

  music->setValue(0.6f);
  m->OnMusicVolumeChange();
  EXPECT_FLOAT_EQ(eng::Prefs::getFloat(keys::kMusicVolume, 1.0f), 0.6f);
  EXPECT_FLOAT_EQ(m->defaultMusicVolume, 0.6f);
  // 0.6 × 0.5 = 0.3, where 0.5 is the factor the current song was started with. No frame has run
  // since, so the handler itself must have set it.
  EXPECT_FLOAT_EQ(musicVolume(*m), 0.3f) << "setting × current factor, at once";

  // 0.0 is a real setting, not the default.
  fx->setValue(0.0f);
  m->OnVolumeChange();
  music->setValue(0.0f);
  m->OnMusicVolumeChange();
  EXPECT_FLOAT_EQ(eng::Prefs::getFloat(keys::kGameVolume, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(eng::Prefs::getFloat(keys::kMusicVolume, 1.0f), 0.0f);
  m->playEffectSound(tone("silent", 0.1f), 1.0f);
  // This is the third effect since boot, so it landed on source 2.
  EXPECT_FLOAT_EQ(effect(*m, 2).volume(), 0.0f);
  runFor(1.0);
  EXPECT_FLOAT_EQ(musicVolume(*m), 0.0f) << "the duck never moves music at volume 0";

  restart();
  // The preferences outlive restart(), so a new manager must read the stored zeros back; treating
  // them as missing would give 1.0.
  soundManager* fresh = boot();
  EXPECT_FLOAT_EQ(fresh->defaultvolume, 0.0f);
  EXPECT_FLOAT_EQ(fresh->defaultMusicVolume, 0.0f);
}

TEST_F(SoundManagerTest, MissingSlidersOrMusicSourceAreLoggedAndSkipped) {
  soundManager* m = boot();
  m->OnVolumeChange();
  m->OnMusicVolumeChange();
  EXPECT_TRUE(log.contains("no effect-volume slider"));
  EXPECT_TRUE(log.contains("no music slider"));
  // Without a slider there is no value to store, so the key must stay absent.
  EXPECT_FALSE(eng::Prefs::hasKey(keys::kGameVolume));
  eng::destroy(m->musicSource.get());
  // The frame completes the removal, so the calls below meet a manager whose music source is gone.
  step();
  m->playMusicSound(tone("song", 1.0f), 1.0f);
  EXPECT_TRUE(log.contains("no music source"));
  m->playEffectSound(tone("fx", 0.1f), 1.0f);
  step(30);  // the frame steps run without a music source
}

TEST_F(SoundManagerTest, MusicSinksUnderAnEffectAndRisesBackAfterItsLength) {
  soundManager* m = boot();
  m->playMusicSound(tone("song", 30.0f), 1.0f);
  m->playEffectSound(tone("fx", 1.0f), 1.0f);
  EXPECT_TRUE(m->soundIntensityDown);
  step();
  EXPECT_NEAR(musicVolume(*m), 0.95f, 1e-4f) << "0.05 per frame";
  runFor(0.6);
  // From 1.0 down to 0.2 takes 16 steps of 0.05, which fit into 0.6 s. Rounding can cost one step
  // more and leave the volume near 0.15, which is why the lower bound is 0.14.
  EXPECT_LE(musicVolume(*m), 0.2f + 1e-5f);
  EXPECT_GT(musicVolume(*m), 0.14f);
  EXPECT_FALSE(m->soundIntensityDown);
  runFor(0.5);  // past the clip's length
  EXPECT_GT(musicVolume(*m), 0.2f + 0.02f) << "rising";
  runFor(1.0);
  // Exact equality is possible because the source caps its volume at 1.0, so a last step cannot
  // overshoot.
  EXPECT_FLOAT_EQ(musicVolume(*m), 1.0f);
  EXPECT_FALSE(m->soundIntensityUp);
}

TEST_F(SoundManagerTest, ThePendingRiseIsHeldBackWhileTheTimeScaleIsTiny) {
  soundManager* m = boot();
  m->playMusicSound(tone("song", 30.0f), 1.0f);
  m->playEffectSound(tone("fx", 1.0f), 1.0f);
  // Long enough for the sink to finish but shorter than the clip, so the rise is still waiting
  // when the time scale drops.
  runFor(0.6);
  eng::Time::setTimeScale(0.0001f);
  // At this scale three real seconds are only 0.0003 s of game time. The rise is held back, not
  // dropped: it runs once the scale is 1 again.
  runFor(3.0);
  EXPECT_LE(musicVolume(*m), 0.2f + 1e-5f);
  EXPECT_FALSE(m->soundIntensityUp);
  eng::Time::setTimeScale(1.0f);
  runFor(2.0);
  EXPECT_FLOAT_EQ(musicVolume(*m), 1.0f);
}

// A click shorter than the sink: the music rises back first, then the pending sink takes it down
// to the low level, where it stays.
TEST_F(SoundManagerTest, AShortClickRaisesTheMusicBackThenItSinksAndStaysLow) {
  soundManager* m = boot();
  m->playMusicSound(tone("song", 30.0f), 1.0f);
  // A full sink needs 16 frames of 0.05 each, far more than fit into 0.05 s, so the rise falls due
  // while the sink is still unfinished.
  m->playEffectSound(tone("click", 0.05f), 1.0f);
  std::vector<float> trace;
  for (int i = 0; i < 120; ++i) {
    step();
    trace.push_back(musicVolume(*m));
  }
  // First sample below full volume, where the sink starts to show.
  size_t dip = 0;
  while (dip < trace.size() && trace[dip] >= 1.0f) ++dip;
  // First sample after the dip that is back at full volume, within rounding.
  size_t back = dip;
  while (back < trace.size() && trace[back] < 1.0f - 1e-5f) ++back;
  ASSERT_LT(back, trace.size()) << "the music came back up after the click";
  // Also keeps the range below from being empty, since the result of min_element is dereferenced.
  ASSERT_LT(dip, back);
  EXPECT_LT(*std::min_element(trace.begin() + dip, trace.begin() + back), 0.9f) << "it first sank a little";
  EXPECT_LE(trace.back(), 0.2f + 1e-5f);
  EXPECT_FALSE(m->soundIntensityDown);
  EXPECT_FALSE(m->soundIntensityUp);
}

// A clip factor over 1 puts the rise's target above the source's cap; the cap ends the rise so
// the next effect ducks again.
TEST_F(SoundManagerTest, ARiseAimingAboveTheCapEndsAtTheCap) {
  soundManager* m = boot();
  // The target is 1.0 × 1.5 = 1.5, but the source does not go above 1.0.
  m->playMusicSound(tone("song", 30.0f), 1.5f);
  EXPECT_FLOAT_EQ(musicVolume(*m), 1.0f);
  m->playEffectSound(tone("fx", 0.5f), 1.0f);
  runFor(2.0);
  EXPECT_FLOAT_EQ(musicVolume(*m), 1.0f);
  // Were the rise to wait for 1.5 it would never end, and the flag would stay set.
  EXPECT_FALSE(m->soundIntensityUp);
  m->playEffectSound(tone("fx2", 0.5f), 1.0f);
  // Shorter than the 0.5 s clip, so the volume is read after the sink and before the next rise.
  runFor(0.4);
  EXPECT_LE(musicVolume(*m), 0.2f + 1e-5f) << "the next effect ducks again";
}

TEST_F(SoundManagerTest, AStoredMusicVolumeOfAtMostThreeHundredthsIsNeverDucked) {
  // The limit itself, 0.03, still counts as too quiet to duck.
  eng::Prefs::setFloat(keys::kMusicVolume, 0.03f);
  soundManager* m = boot();
  m->playMusicSound(tone("song", 30.0f), 1.0f);
  m->playEffectSound(tone("fx", 0.5f), 1.0f);
  // Runs well past the 0.5 s effect, so both the sink and the rise have fallen due, and neither
  // has moved the volume.
  runFor(2.0);
  EXPECT_FLOAT_EQ(musicVolume(*m), 0.03f);
  EXPECT_TRUE(m->soundIntensityDown && m->soundIntensityUp) << "the flags wait for a louder setting";
}

}  // namespace
}  // namespace gb
