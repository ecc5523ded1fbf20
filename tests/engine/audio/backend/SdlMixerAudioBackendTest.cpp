/*
 * Runs the SDL_mixer backend on SDL's dummy and disk drivers, so no sound hardware is needed. On
 * the dummy driver the tests step update() by hand and compare each voice's time with the channel
 * and cache counts from sdlMixerStatus(); the device meanwhile plays in real time, usually far
 * behind the stepped clock. On the disk driver the device writes its output to a file, which is
 * read back and measured for level, frequency and length. The driver is chosen by an environment
 * variable that has to be set before the backend opens, and only one backend can be open at a
 * time, so each must be destroyed before the next.
 */
#include "engine/audio/backend/SdlMixerAudioBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::AudioBackend;
using eng::AudioClip;
using eng::VoiceParams;
using Clip = std::shared_ptr<const AudioClip>;

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  // Empty when the variable was not set at all, which the destructor restores differently from a
  // variable set to an empty string.
  std::optional<std::string> old_;
};

// A clip that holds one level throughout, so that voices mixed together add up to a single value
// that can be looked for in a recording.
Clip constant(float level, float seconds, int rate = 22050) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "constant";
  clip->sampleRate = rate;
  clip->samples.assign(static_cast<size_t>(seconds * rate), level);
  return clip;
}

// Waits on the real device (bounded): true once no mixer channel sounds any more.
bool waitUntilSilent(double limitSeconds = 3) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  // Polls, because the device plays on its own clock and not on the test's steps.
  while (eng::sdlMixerStatus().soundingChannels > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Opens a backend on SDL's silent dummy driver; update() time is stepped by hand.
class SdlMixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    mixer = eng::openSdlMixerAudioBackend(error);
    ASSERT_TRUE(mixer) << error;
  }

  // Steps update() in frames without waiting for real time. The 1e-9 keeps rounding in the running
  // sum from adding an extra frame: 0.25 s is 15 steps of 1/60 s.
  void advance(double seconds, double dt = 1.0 / 60.0) {
    for (double t = 0; t < seconds - 1e-9; t += dt) mixer->update(static_cast<float>(dt));
  }

  int sounding() const { return eng::sdlMixerStatus().soundingChannels; }

  // Declared before `mixer` on purpose: the variable is set before SetUp() opens the device, and
  // since members are destroyed in reverse order, the device closes before the old value comes
  // back.
  EnvVar driver{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<AudioBackend> mixer;
  const Clip second = AudioClip::tone("second", 440, 1.0f);
};

TEST(SdlMixerOpen, OpensOneDeviceAtATimeAndReportsWhyItCannotOpen) {
  EnvVar driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  {
    auto mixer = eng::openSdlMixerAudioBackend(error);
    ASSERT_TRUE(mixer) << error;
    const eng::SdlMixerStatus status = eng::sdlMixerStatus();
    EXPECT_EQ(status.frequency, 44100);
    EXPECT_EQ(status.channels, 2);
    EXPECT_GE(status.allocatedChannels, 8);
    EXPECT_EQ(status.soundingChannels, 0);

    // Refused because the first backend is still in scope; the failure must name the reason.
    auto second = eng::openSdlMixerAudioBackend(error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("already open"), std::string::npos) << error;
  }
  EXPECT_EQ(eng::sdlMixerStatus().frequency, 0) << "closed with its backend";

  {
    // Overrides "dummy" for this block only; its destructor puts "dummy" back, so the last open
    // below can succeed.
    EnvVar missing("SDL_AUDIODRIVER", "nonexistent");
    error.clear();
    EXPECT_FALSE(eng::openSdlMixerAudioBackend(error));
    EXPECT_FALSE(error.empty());
  }
  error.clear();
  EXPECT_TRUE(eng::openSdlMixerAudioBackend(error)) << "a failed open leaves nothing behind: " << error;
}

TEST_F(SdlMixerBackendTest, TimeFollowsUpdateAtPitchThenEndsOrWraps) {
  // VoiceParams holds gain, pitch and loop in that order: voice 1 is plain, voice 2 loops and
  // voice 3 runs at double speed.
  mixer->play(1, second, VoiceParams{1, 1, false}, 0);
  mixer->play(2, second, VoiceParams{1, 1, true}, 0);
  mixer->play(3, second, VoiceParams{1, 2, false}, 0);
  EXPECT_EQ(sounding(), 3);

  advance(0.25);
  EXPECT_TRUE(mixer->query(1).playing);
  EXPECT_NEAR(mixer->query(1).time, 0.25, 1e-4);
  // Clip time is stepped time multiplied by pitch: 0.25 * 2.
  EXPECT_NEAR(mixer->query(3).time, 0.5, 1e-4);

  advance(0.35);  // 0.6 s: the double-speed voice is past its end
  EXPECT_FALSE(mixer->query(3).playing);
  EXPECT_EQ(mixer->query(3).time, 0);

  advance(0.5);  // 1.1 s
  EXPECT_FALSE(mixer->query(1).playing);
  EXPECT_EQ(mixer->query(1).time, 0);
  EXPECT_TRUE(mixer->query(2).playing);
  // The loop keeps what lies beyond its end: 1.1 - 1.0.
  EXPECT_NEAR(mixer->query(2).time, 0.1, 1e-4);

  mixer->play(1, second, VoiceParams{1, 1, false}, 0.75);  // replays from an offset
  advance(0.1);
  EXPECT_NEAR(mixer->query(1).time, 0.85, 1e-4);
  EXPECT_FALSE(mixer->query(99).playing) << "an unknown voice";
}

TEST_F(SdlMixerBackendTest, PauseFreezesTimeAndHoldsNoChannelUntilResumed) {
  // The pause belongs to the voice id and not to a sound, so it can be set before anything has
  // been played on it.
  mixer->pause(1);  // a paused voice starts frozen
  mixer->play(1, second, {}, 0);
  EXPECT_TRUE(mixer->query(1).playing);
  // A frozen voice counts as playing but takes up no mixer channel.
  EXPECT_EQ(sounding(), 0);
  advance(0.5);
  EXPECT_EQ(mixer->query(1).time, 0);

  mixer->resume(1);
  EXPECT_EQ(sounding(), 1);
  advance(0.25);
  mixer->pause(1);
  advance(0.5);
  EXPECT_NEAR(mixer->query(1).time, 0.25, 1e-4);

  mixer->seek(1, 0.6);  // while paused: moves the time, sounds on resume
  EXPECT_NEAR(mixer->query(1).time, 0.6, 1e-4);
  mixer->resume(1);
  advance(0.1);
  EXPECT_NEAR(mixer->query(1).time, 0.7, 1e-4);
  // The clip lasts 1 s, so 5 becomes 1.0. No update() runs before the next seek, and the voice can
  // still be moved back from its end.
  mixer->seek(1, 5);  // held within the clip
  EXPECT_NEAR(mixer->query(1).time, 1.0, 1e-4);
  mixer->seek(1, 0.2);
  EXPECT_NEAR(mixer->query(1).time, 0.2, 1e-4);
  EXPECT_EQ(sounding(), 1);

  mixer->stop(1);
  EXPECT_FALSE(mixer->query(1).playing);
  EXPECT_EQ(mixer->query(1).time, 0);
  EXPECT_EQ(sounding(), 0);
  // Seeking or stopping a voice with nothing on it, or one never used, changes nothing and must
  // not start a sound.
  mixer->seek(1, 0.5);  // ignored when nothing plays
  mixer->stop(1);
  mixer->stop(42);
  EXPECT_FALSE(mixer->query(1).playing);
}

TEST_F(SdlMixerBackendTest, LoopAndPitchChangesCarryOnFromTheCurrentTime) {
  mixer->play(1, second, {}, 0);
  advance(0.4);
  // Looping is turned on in mid-play without a restart: 0.4 + 0.8 = 1.2, which wraps to 0.2.
  mixer->setLoop(1, true);
  advance(0.8);  // wraps round: 1.2 s
  EXPECT_TRUE(mixer->query(1).playing);
  EXPECT_NEAR(mixer->query(1).time, 0.2, 1e-4);

  mixer->setPitch(1, 2);
  advance(0.1);
  // 0.2 + 0.1 * 2: the new pitch applies from here on, and the time already reached is not
  // rescaled.
  EXPECT_NEAR(mixer->query(1).time, 0.4, 1e-4);
  mixer->setPitch(1, 0);  // inaudible: time stands, the voice still counts as playing
  advance(0.5);
  EXPECT_NEAR(mixer->query(1).time, 0.4, 1e-4);
  EXPECT_EQ(sounding(), 0);
  mixer->setPitch(1, 1);
  EXPECT_EQ(sounding(), 1);

  // With looping off the voice runs on from 0.4 to 0.9, and the next 0.2 s takes it past the end.
  mixer->setLoop(1, false);
  advance(0.5);
  EXPECT_NEAR(mixer->query(1).time, 0.9, 1e-4);
  advance(0.2);
  EXPECT_FALSE(mixer->query(1).playing);
}

TEST_F(SdlMixerBackendTest, OneShotsAreCountedPerOwnerFrozenWithItAndGrowTheChannels) {
  // More one-shots than the mixer has to start with (at least 8 channels), so it must allocate
  // further ones for all of them to sound.
  for (int i = 0; i < 40; ++i) mixer->playOneShot(1, second, 1, 1);
  mixer->playOneShot(2, AudioClip::tone("short", 440, 0.5f), 1, 1);
  mixer->playOneShot(2, nullptr, 1, 1);  // nothing to play
  EXPECT_EQ(mixer->oneShotsPlaying(1), 40);
  EXPECT_EQ(mixer->oneShotsPlaying(2), 1);
  EXPECT_GE(eng::sdlMixerStatus().allocatedChannels, 41);
  EXPECT_EQ(sounding(), 41);

  mixer->pause(1);
  // Longer than the 0.5 s one-shot of voice 2, which ends, while the 40 of voice 1 stand still.
  advance(0.75);
  EXPECT_EQ(mixer->oneShotsPlaying(1), 40) << "frozen with their owner";
  EXPECT_EQ(mixer->oneShotsPlaying(2), 0);
  mixer->resume(1);
  advance(0.5);
  EXPECT_EQ(mixer->oneShotsPlaying(1), 40);
  // 0.5 + 0.55 = 1.05 s of unfrozen time, just past the 1 s clip; the 0.75 s spent paused did not
  // count.
  advance(0.55);
  EXPECT_EQ(mixer->oneShotsPlaying(1), 0);

  mixer->pause(3);
  mixer->playOneShot(3, second, 1, 1);
  EXPECT_EQ(mixer->oneShotsPlaying(3), 1);
  mixer->play(3, second, {}, 0);
  // Stopping a voice ends its one-shots along with its main clip, even while the voice is paused.
  mixer->stop(3);
  EXPECT_EQ(mixer->oneShotsPlaying(3), 0);

  mixer->play(4, second, {}, 0);
  mixer->playOneShot(4, second, 1, 1);
  mixer->stopAll();
  EXPECT_FALSE(mixer->query(4).playing);
  EXPECT_EQ(mixer->oneShotsPlaying(4), 0);
  // The limit is shorter than the 1 s clips, so playing them out would be too slow to pass.
  EXPECT_TRUE(waitUntilSilent(0.5)) << "stopAll halts every channel at once";
}

TEST_F(SdlMixerBackendTest, TheCacheLetsClipsGoAndKeepsFewSparePitches) {
  {
    // Scoped so that the test's own reference is gone before the cache is checked.
    const Clip blip = AudioClip::tone("blip", 440, 0.3f);
    mixer->playOneShot(1, blip, 1, 1);
    mixer->playOneShot(1, blip, 1, 1);
    EXPECT_EQ(eng::sdlMixerStatus().cachedChunks, 1) << "one conversion per clip and pitch";
  }
  // The 21 steps take almost no real time, so by the stepped clock the 0.3 s clip has ended while
  // the device has barely started on it.
  advance(0.35);  // over by time: the clip is gone everywhere but the device is still playing it
  EXPECT_EQ(mixer->oneShotsPlaying(1), 0);
  EXPECT_EQ(eng::sdlMixerStatus().cachedChunks, 0);
  EXPECT_GT(sounding(), 0);
  EXPECT_TRUE(waitUntilSilent()) << "the samples outlive their cache entry while they sound";

  mixer->play(2, second, {}, 0);
  // 100 different pitches from 1.01 to 2.00, each needing its own conversion; without a limit the
  // cache would keep one for each.
  for (int i = 1; i <= 100; ++i) {  // a pitch swept every frame
    mixer->setPitch(2, 1 + static_cast<float>(i) * 0.01f);
    mixer->update(0.001f);
  }
  EXPECT_EQ(eng::sdlMixerStatus().cachedChunks, 1 + 1 + 16) << "unity, the pitch in use and 16 spare";
  EXPECT_EQ(sounding(), 1);
}

// The device runs ahead of update(): a clip whose channel has finished is over even though the
// frames stepped so far are shorter than the clip.
TEST_F(SdlMixerBackendTest, AVoiceEndsWhenItsChannelFinishes) {
  const Clip blip = AudioClip::tone("blip", 440, 0.1f);
  mixer->play(1, blip, {}, 0);
  mixer->playOneShot(1, blip, 1, 1);
  // No update() has run yet, so the stepped time is still 0 when the device finishes.
  ASSERT_TRUE(waitUntilSilent());
  // One millisecond cannot reach the end of a 0.1 s clip, so both sounds can only end because
  // their channels did.
  mixer->update(0.001f);
  EXPECT_FALSE(mixer->query(1).playing);
  EXPECT_EQ(mixer->oneShotsPlaying(1), 0);
}

// The backend behind a runtime's AudioSystem, as the window front-end installs it.
class SdlMixerRuntimeTest : public gbtest::RuntimeTest {
 protected:
  EnvVar driver{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(SdlMixerRuntimeTest, DrivesTheAudioSourcesOfARuntime) {
  std::string error;
  auto mixer = eng::openSdlMixerAudioBackend(error);
  ASSERT_TRUE(mixer) << error;
  auto& audio = rt().system<eng::AudioSystem>();
  // Ownership passes to the AudioSystem here; `mixer` is empty afterwards.
  audio.setBackend(std::move(mixer));
  auto* source = eng::SceneObject::create("Speaker")->addComponent<eng::AudioSource>();
  source->playOnAwake = false;
  source->setClip(AudioClip::tone("second", 440, 1.0f));
  source->setLoop(true);
  source->play();
  source->playOneShot(source->clip());
  step(30);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
  // One channel for the looping clip and one for the one-shot, which is halfway through its 1 s.
  EXPECT_EQ(eng::sdlMixerStatus().soundingChannels, 2);

  eng::AudioListener::setPause(true);
  step(30);
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
  EXPECT_TRUE(source->isPlaying()) << "the global pause freezes without stopping";
  eng::AudioListener::setPause(false);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  // Covers the one-shot as well as the loop, since both belong to the source's voice.
  EXPECT_EQ(eng::sdlMixerStatus().soundingChannels, 0);
}

// What the disk driver wrote: interleaved signed 16-bit frames at the device's rate.
struct Recording {
  std::vector<int16_t> samples;
  int rate = 0;
  int channels = 0;

  // Zero channels means nothing was recorded, as after a failed open; the check avoids dividing by
  // zero.
  size_t frames() const { return channels ? samples.size() / channels : 0; }
  // Samples of a frame lie side by side: frame 10, channel 1 of a stereo recording is index 21.
  // There is no bounds check, so callers keep `frame` below frames().
  int16_t at(size_t frame, int channel = 0) const { return samples[frame * channels + channel]; }
  // First and one past the last frame whose left sample is not zero; {0, 0} for silence.
  std::pair<size_t, size_t> sounding() const {
    // Starting with `first` at the end and `last` at 0 leaves them out of order when no frame
    // sounds, which the return turns into {0, 0}.
    size_t first = frames(), last = 0;
    for (size_t f = 0; f < frames(); ++f)
      if (at(f) != 0) first = std::min(first, f), last = f + 1;
    return first < last ? std::pair{first, last} : std::pair<size_t, size_t>{0, 0};
  }
  // Counts the frames, not necessarily adjacent, whose left sample is within `tolerance` of
  // `level`; dividing by the rate gives seconds.
  size_t framesNear(int level, int tolerance) const {
    size_t n = 0;
    for (size_t f = 0; f < frames(); ++f) n += std::abs(at(f) - level) <= tolerance;
    return n;
  }
};

// Opens the mixer on SDL's disk driver, lets `play` start sounds, waits until the device has
// played them out (or `hold` seconds for sounds that do not end, which are stopped then), closes
// the device and reads back the file it wrote.
Recording record(const std::function<void(AudioBackend&)>& play, double hold = 0) {
  // A new directory for each recording, so no earlier output can be read by mistake.
  const std::filesystem::path file = gbtest::freshTempDir() / "out.raw";
  EnvVar driver("SDL_AUDIODRIVER", "disk");
  EnvVar path("SDL_DISKAUDIOFILE", file.string());
  Recording rec;
  {
    std::string error;
    auto mixer = eng::openSdlMixerAudioBackend(error);
    if (!mixer) {
      ADD_FAILURE() << error;
      // The empty recording has 0 channels and 0 frames, which the callers' own checks can handle.
      return rec;
    }
    // Read while the device is open, because the status goes back to 0 once the backend closes.
    rec.rate = eng::sdlMixerStatus().frequency;
    rec.channels = eng::sdlMixerStatus().channels;
    play(*mixer);
    // A loop never falls silent by itself, so it is given real time to play and then halted. No
    // update() is called here: the device alone carries the sound forward.
    if (hold > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(hold));
      mixer->stopAll();
    }
    EXPECT_TRUE(waitUntilSilent()) << "the device did not play the sound out";
  }
  // Read only after the block above has destroyed the backend and so closed the device.
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rec.samples.resize(bytes.size() / sizeof(int16_t));
  std::memcpy(rec.samples.data(), bytes.data(), rec.samples.size() * sizeof(int16_t));
  return rec;
}

// One clip setting and what should be heard from it. The tone is 441 Hz for 0.2 s, so the expected
// frequency is 441 * pitch and the length 0.2 / pitch: at pitch 2 that is 882 Hz for 0.1 s. The
// clip's own rate must change neither.
struct ToneCase {
  const char* name;
  float gain;
  float pitch;
  int clipRate;
  double hertz;    // heard; 0 for silence
  double seconds;  // heard
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the case in its
// messages.
void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.name << " (gain " << c.gain << ", pitch " << c.pitch << ", clip at " << c.clipRate << " Hz)";
}

class SdlMixerDiskTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SdlMixerDiskTone, WritesTheToneAtItsFrequencyGainAndLength) {
  const ToneCase& c = GetParam();
  eng::Synth synth;
  synth.volume = 0.5f;
  synth.sampleRate = c.clipRate;
  const Clip tone = AudioClip::tone("tone", 441, 0.2f, synth);
  const Recording rec = record([&](AudioBackend& m) {
    m.play(1, tone, VoiceParams{c.gain, c.pitch, false}, 0);
  });
  ASSERT_EQ(rec.channels, 2);
  ASSERT_GT(rec.frames(), 0u);
  const auto [first, last] = rec.sounding();
  // Silence has to return here: its empty range would fail the next check and leave a length of 0
  // to divide by.
  if (c.hertz == 0) {
    EXPECT_EQ(first, last) << "gain 0 writes silence";
    return;
  }
  ASSERT_LT(first, last);
  int crossings = 0, peak = 0;
  for (size_t f = first; f < last; ++f) {
    EXPECT_EQ(rec.at(f, 0), rec.at(f, 1)) << "both output channels carry the clip";
    peak = std::max(peak, std::abs(int{rec.at(f)}));
    // Counts sign changes, with zero taken as positive. A cycle has two, so the frequency is half
    // the count over the length: 0.2 s at 441 Hz gives about 176, and 176 / 2 / 0.2 = 440, well
    // within 2 %.
    if (f > first && (rec.at(f - 1) < 0) != (rec.at(f) < 0)) ++crossings;
  }
  const double seconds = static_cast<double>(last - first) / rec.rate;
  EXPECT_NEAR(seconds, c.seconds, 0.005);
  EXPECT_NEAR(crossings / 2.0 / seconds, c.hertz, c.hertz * 0.02);
  // The synth's volume of 0.5 times the gain, at 16-bit full scale: about 16384 at unity and 8192
  // at half gain.
  EXPECT_NEAR(peak, 0.5 * c.gain * 32767, 0.5 * c.gain * 32767 * 0.02);
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(, SdlMixerDiskTone,
                         ::testing::Values(ToneCase{"Unity", 1, 1, 22050, 441, 0.2},
                                           ToneCase{"HalfGain", 0.5f, 1, 22050, 441, 0.2},
                                           ToneCase{"DevicesOwnRate", 1, 1, 44100, 441, 0.2},
                                           ToneCase{"OddRate", 1, 1, 48000, 441, 0.2},
                                           ToneCase{"DoublePitch", 1, 2, 22050, 882, 0.1},
                                           ToneCase{"HalfPitch", 1, 0.5f, 22050, 220.5, 0.4},
                                           ToneCase{"Muted", 0, 1, 22050, 0, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SdlMixerDisk, TwoVoicesAndAOneShotMix) {
  const Clip level = constant(0.25f, 0.2f);
  const Recording rec = record([&](AudioBackend& m) {
    m.play(1, level, VoiceParams{1, 1, false}, 0);
    m.play(2, level, VoiceParams{0.5f, 1, false}, 0);
    m.playOneShot(2, level, 0.5f, 1);
  });
  // 0.25 at full gain plus twice 0.25 * 0.5, which is 16384 after rounding. The one-shot takes
  // only its own gain: scaled by voice 2's 0.5 as well, it would add 0.0625 rather than 0.125. All
  // three must overlap for 0.17 of the 0.2 s, which leaves 0.03 s for uneven starts.
  const int both = static_cast<int>(std::lround((0.25 + 0.125 + 0.125) * 32767));
  // The three start within one device buffer of each other.
  EXPECT_GT(rec.framesNear(both, 8), static_cast<size_t>(0.17 * rec.rate));
  int peak = 0;
  for (int16_t s : rec.samples) peak = std::max(peak, int{s});
  EXPECT_NEAR(peak, both, 8);
}

// A clip of two steps, 0.25 for its first 0.1 s and 0.5 for the next, played from its middle.
TEST(SdlMixerDisk, PlayingFromAnOffsetSkipsToItAndALoopStillRunsRoundTheWholeClip) {
  // constant() returns a clip that cannot be changed, so a copy is made to write the second step
  // into.
  auto steps = std::make_shared<AudioClip>(*constant(0.25f, 0.2f));
  std::fill(steps->samples.begin() + steps->samples.size() / 2, steps->samples.end(), 0.5f);
  const int low = static_cast<int>(std::lround(0.25 * 32767)),
            high = static_cast<int>(std::lround(0.5 * 32767));

  const Recording once = record([&](AudioBackend& m) { m.play(1, steps, {}, 0.1); });
  // Not one frame of the first step may be heard, not even at the start.
  EXPECT_EQ(once.framesNear(low, 8), 0u);
  EXPECT_NEAR(static_cast<double>(once.framesNear(high, 8)) / once.rate, 0.1, 0.003);

  // Held for 0.45 s, enough for two full rounds of the 0.2 s clip.
  const Recording looped = record(
      [&](AudioBackend& m) {
        m.play(1, steps, VoiceParams{1, 1, true}, 0.1);
      },
      0.45);
  const auto [first, last] = looped.sounding();
  ASSERT_LT(first, last);
  EXPECT_EQ(looped.at(first), high) << "starts from the offset";
  // Finds where the first step begins. If it never comes, `lowAt` ends at `last`, far more than
  // 0.1 s after the start, and the check below fails.
  size_t lowAt = first;
  while (lowAt < last && looped.at(lowAt) != low) ++lowAt;
  EXPECT_NEAR(static_cast<double>(lowAt - first) / looped.rate, 0.1, 0.003)
      << "then wraps to the clip's start";
  // One round holds only 0.1 s of the low step, so more than 0.15 s of it takes a second wrap.
  EXPECT_GT(looped.framesNear(low, 8), static_cast<size_t>(0.15 * looped.rate)) << "and keeps going round";
}

}  // namespace
