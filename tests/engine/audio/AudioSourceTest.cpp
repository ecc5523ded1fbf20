/*
 * Checks on a backend without a device how an AudioSource keeps its time, gain and pause state,
 * and how AudioSystem keeps its sources and named clips. The tests act through the source or the
 * global AudioListener, step the runtime by whole frames of 1/60 s, then read the result back from
 * the source or from its voice in the backend. The clips are mostly silence of a known length,
 * since time and counts matter here rather than sound. The clip synthesis test needs no runtime
 * and looks at the samples themselves.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::AudioClip;
using eng::AudioSource;
using eng::AudioSystem;

class AudioSourceTest : public gbtest::RuntimeTest {
 protected:
  AudioSystem& audio() { return rt().system<AudioSystem>(); }
  // The cast is unchecked, so it holds only while the runtime still has its NullAudioBackend; a
  // test that installs another backend must not call this.
  eng::NullAudioBackend& mixer() { return static_cast<eng::NullAudioBackend&>(audio().backend()); }

  // A source on a new active object; the clip lasts `seconds`.
  AudioSource* source(float seconds = 1, bool playOnAwake = false, const char* name = "Speaker") {
    auto* o = eng::SceneObject::create(name);
    auto* s = o->addComponent<AudioSource>();
    // Set explicitly because the flag is on by default: the "Jingle" source below plays without
    // anyone setting it.
    s->playOnAwake = playOnAwake;
    s->setClip(AudioClip::silence("clip", seconds));
    return s;
  }
};

TEST_F(AudioSourceTest, PlaybackKeepsUnscaledTimeAndEndsOrWraps) {
  AudioSource* once = source(1.0f);
  AudioSource* looped = source(1.0f);
  looped->setLoop(true);
  once->play();
  looped->play();
  // Scaled time would reach only 0.00005 s after 30 frames, so the 0.5 s read below can come only
  // from unscaled time.
  eng::Time::setTimeScale(0.0001f);  // the game's pause does not hold sounds back

  step(30);  // 0.5 s
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.5, 1e-4);

  // 66 frames in all: the single play is past its 1 s and reads 0 again, while the loop carries
  // the excess over, 1.1 - 1 = 0.1.
  step(36);  // 1.1 s
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->time(), 0);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_NEAR(looped->time(), 0.1, 1e-4);
}

TEST_F(AudioSourceTest, PauseFreezesUnpauseResumesStopRewinds) {
  AudioSource* s = source(2.0f);
  s->play();
  step(30);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  step(30);
  EXPECT_NEAR(s->time(), 0.5, 1e-4);

  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  step(15);
  EXPECT_NEAR(s->time(), 0.75, 1e-4);

  // Seeking during playback continues from the new time: 1.5 + 6/60 = 1.6.
  s->setTime(1.5f);
  step(6);
  EXPECT_NEAR(s->time(), 1.6, 1e-4);

  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  s->unPause();  // nothing to resume after a stop
  EXPECT_FALSE(s->isPlaying());

  // After a stop, play() starts from 0, not from the 1.6 s reached before.
  s->play();
  step(6);
  EXPECT_NEAR(s->time(), 0.1, 1e-4);
}

TEST_F(AudioSourceTest, VolumeIsHeldWithinZeroToOneAndScaledByMasterAndMute) {
  AudioSource* s = source();
  // NaN needs its own case because it fails every comparison: std::clamp would hand it back
  // unchanged instead of holding it at 0.
  const struct {
    float given, held;
  } cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    s->setVolume(c.given);
    EXPECT_EQ(s->volume(), c.held) << "given " << c.given;
    // Gain equals the source's volume only while the master and listener volumes are 1, so this
    // loop has to run before they change.
    EXPECT_EQ(mixer().gain(s->voice()), c.held) << "given " << c.given;
  }
  s->setVolume(0.5f);
  audio().setMasterVolume(3);
  EXPECT_EQ(audio().masterVolume(), 1);
  eng::AudioListener::setVolume(0.5f);
  // The master was held at 1, which leaves the source's 0.5 times the listener's 0.5.
  EXPECT_FLOAT_EQ(mixer().gain(s->voice()), 0.25f);
  s->setMute(true);
  // Mute silences the voice's gain only; the volume set on the source stays as it was.
  EXPECT_EQ(mixer().gain(s->voice()), 0);
  EXPECT_EQ(s->volume(), 0.5f);
}

TEST_F(AudioSourceTest, GlobalPauseFreezesSourcesAndOneShotsButNotThoseThatIgnoreIt) {
  AudioSource* music = source(10);
  AudioSource* ui = source(10);
  ui->ignoreListenerPause = true;
  music->play();
  ui->play();
  // At 0.2 s the click is shorter than the 0.5 s pause that follows, so finding it still counted
  // shows that one-shots freeze too.
  music->playOneShot(AudioClip::silence("click", 0.2f));

  eng::AudioListener::setPause(true);
  step(30);
  EXPECT_TRUE(music->isPlaying());  // frozen, not paused by the game
  EXPECT_EQ(music->time(), 0);
  EXPECT_EQ(mixer().oneShotsPlaying(music->voice()), 1);
  EXPECT_NEAR(ui->time(), 0.5, 1e-4);

  AudioSource* late = source(10);
  late->play();  // starts frozen
  step(6);
  EXPECT_EQ(late->time(), 0);

  eng::AudioListener::setPause(false);
  step(15);
  EXPECT_NEAR(music->time(), 0.25, 1e-4);
  EXPECT_NEAR(late->time(), 0.25, 1e-4);
  EXPECT_EQ(mixer().oneShotsPlaying(music->voice()), 0);  // the 0.2 s click ended
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnFirstEnableOnlyAndDisableStops) {
  // Filled by a scene builder: the clip is in place before awake.
  loadScene("Built", [] {
    auto* o = eng::SceneObject::create("Jingle");
    o->addComponent<AudioSource>()->setClip(AudioClip::silence("jingle", 5));
  });
  auto* s = eng::Scenes::find("Jingle")->getComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  // Disabling stops playback, and enabling again does not count as a new awake, so the source
  // stays silent until play() is called.
  s->setEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->setEnabled(true);
  EXPECT_FALSE(s->isPlaying());

  s->gameObject().setActive(false);
  // Cleared so that the message found below can only come from this play().
  log.clear();
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.contains("cannot play")) << "a play on an inactive source is logged";
}

TEST_F(AudioSourceTest, DestroyAndRestartLeaveNoSourceBehind) {
  audio().addClip(AudioClip::tone("beep", 440, 1));
  AudioSource* kept = source(5);
  AudioSource* gone = source(5, false, "Gone");
  gone->play();
  gone->playOneShot(audio().clip("beep"));
  // Copied before the destroy, because the source must not be touched afterwards while its voice
  // is still queried.
  const eng::VoiceId voice = gone->voice();
  eng::destroy(&gone->gameObject());
  step();
  EXPECT_EQ(audio().sources(), std::vector<AudioSource*>{kept});
  EXPECT_FALSE(mixer().query(voice).playing);
  EXPECT_EQ(mixer().oneShotsPlaying(voice), 0);

  // Leaves a playing source, a global pause and a lowered master volume for the restart to reset.
  kept->play();
  eng::AudioListener::setPause(true);
  audio().setMasterVolume(0.2f);
  restart();
  EXPECT_TRUE(audio().sources().empty());
  EXPECT_FALSE(audio().paused());
  EXPECT_EQ(audio().masterVolume(), 1);
  EXPECT_TRUE(audio().hasClip("beep")) << "clips registered at start-up survive a restart";

  // If the pause had outlived the restart in the backend, this time would stay at 0.
  AudioSource* fresh = source(1);
  fresh->play();
  step(6);
  EXPECT_NEAR(fresh->time(), 0.1, 1e-4);
}

TEST(AudioClip, SynthesizedClipsHaveTheirLengthRateAndLevel) {
  eng::Synth square;
  square.wave = eng::Wave::Square;
  square.volume = 0.25f;
  square.sampleRate = 8000;
  const auto tone = AudioClip::tone("tone", 440, 0.5f, square);
  EXPECT_EQ(tone->name, "tone");
  EXPECT_EQ(tone->sampleRate, 8000);
  // 8000 samples a second for 0.5 s.
  EXPECT_EQ(tone->samples.size(), 4000u);
  EXPECT_FLOAT_EQ(tone->length(), 0.5f);
  float peak = 0;
  for (float v : tone->samples) peak = std::max(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, 0.25f);
  EXPECT_EQ(tone->samples.front(), 0) << "the attack fades in from silence";

  const auto tune = AudioClip::melody("tune", {{523, 0.25f}, {0, 0.25f}, {659, 0.5f}});
  EXPECT_NEAR(tune->length(), 1.0, 1e-4);
  // Sample 3/8 of a second in is the middle of the rest, which runs from 0.25 to 0.5 s.
  EXPECT_EQ(tune->samples[tune->sampleRate * 3 / 8], 0) << "a rest is silent";

  // The last argument is the seed: equal seeds repeat the noise exactly, different ones do not.
  EXPECT_EQ(AudioClip::noise("n", 0.1f, {}, 7)->samples, AudioClip::noise("n", 0.1f, {}, 7)->samples);
  EXPECT_NE(AudioClip::noise("n", 0.1f, {}, 7)->samples, AudioClip::noise("n", 0.1f, {}, 8)->samples);
}

// A deferred clip plays its whole length on the null backend without being synthesized; asked for
// its samples, it makes exactly what the eager helper makes, once.
TEST_F(AudioSourceTest, ADeferredClipPlaysItsLengthAndIsSynthesizedOnlyWhenAsked) {
  const std::vector<AudioClip::Note> score = {{523, 0.25f}, {0, 0.25f}, {659, 0.5f}};
  int made = 0;
  // The frame count is given up front, so the length is known without samples. The score is
  // captured by value, but `made` by reference, so the clip must not be synthesized after this
  // test returns.
  const auto clip = AudioClip::deferred("tune", 22050, AudioClip::frameCount(score, 22050), [&made, score] {
    ++made;
    return AudioClip::melody("tune", score);
  });
  EXPECT_NEAR(clip->length(), 1.0, 1e-4);
  AudioSource* s = source();
  s->setClip(clip);
  s->play();
  step(30);
  EXPECT_TRUE(s->isPlaying());
  step(36);
  EXPECT_FALSE(s->isPlaying()) << "ended after its length";
  EXPECT_FALSE(clip->synthesized());
  EXPECT_EQ(made, 0);

  EXPECT_EQ(clip->pcm(), AudioClip::melody("tune", score)->samples);
  // The same address twice means the samples are kept rather than built on each call.
  EXPECT_EQ(&clip->pcm(), &clip->pcm());
  EXPECT_TRUE(clip->synthesized());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(clip->frames(), clip->pcm().size());
}

TEST_F(AudioSourceTest, RegistryFindsClipsByNameAndLogsMisses) {
  audio().addClip(AudioClip::tone("coin", 880, 0.1f));
  audio().addClip(AudioClip::tone("coin", 990, 0.2f));  // replaces
  ASSERT_TRUE(audio().clip("coin"));
  EXPECT_FLOAT_EQ(audio().clip("coin")->length(), 0.2f);
  // A miss gives null and a log line, not a failure.
  EXPECT_EQ(audio().clip("missing"), nullptr);
  EXPECT_TRUE(log.contains("Audio clip 'missing' not found"));
}

}  // namespace
