#include "engine/audio/backend/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// SDL_mixer is loaded when a backend first opens, so that a run with the null backend never maps
// it nor the many codec libraries it pulls in. The functions the backend calls, once loaded.
struct MixerApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name of the member declared
#define GB_MIXER_FUNCTION(name) decltype(&::Mix_##name) name = nullptr;
  GB_MIXER_FUNCTION(AllocateChannels)
  GB_MIXER_FUNCTION(ChannelFinished)
  GB_MIXER_FUNCTION(CloseAudio)
  GB_MIXER_FUNCTION(HaltChannel)
  GB_MIXER_FUNCTION(OpenAudio)
  GB_MIXER_FUNCTION(Pause)
  GB_MIXER_FUNCTION(PlayChannel)
  GB_MIXER_FUNCTION(Playing)
  GB_MIXER_FUNCTION(QuerySpec)
  GB_MIXER_FUNCTION(Resume)
  GB_MIXER_FUNCTION(Volume)
#undef GB_MIXER_FUNCTION
  std::string error;  // why it could not be loaded; empty once loaded
};

// Loads the library once per process (main thread); never unloaded.
const MixerApi& mixer() {
  static const MixerApi api = [] {
    MixerApi a;
    void* lib = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = ::dlerror();
      a.error = std::string("SDL mixer could not be loaded: ") + (why ? why : "unknown reason");
      return a;
    }
    bool complete = true;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
      complete = complete && fn;
    };
    find(a.AllocateChannels, "Mix_AllocateChannels");
    find(a.ChannelFinished, "Mix_ChannelFinished");
    find(a.CloseAudio, "Mix_CloseAudio");
    find(a.HaltChannel, "Mix_HaltChannel");
    find(a.OpenAudio, "Mix_OpenAudio");
    find(a.Pause, "Mix_Pause");
    find(a.PlayChannel, "Mix_PlayChannel");
    find(a.Playing, "Mix_Playing");
    find(a.QuerySpec, "Mix_QuerySpec");
    find(a.Resume, "Mix_Resume");
    find(a.Volume, "Mix_Volume");
    if (!complete) a.error = "SDL mixer could not be loaded: a function is missing from the library";
    return a;
  }();
  return api;
}

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;  // one device buffer: ~23 ms of latency at 44100 Hz
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;
constexpr int kPitchSteps = 200;  // pitch is heard in steps of 1/200 (under 9 cents)
constexpr double kMinPitch = 0.05;
// Unused conversions at a pitch other than 1 kept for reuse; beyond this the least recently
// used go, so a pitch swept every frame cannot fill memory with copies of one clip.
constexpr size_t kSparePitchedChunks = 16;

// How many playbacks of each mixer channel have finished. The mixer bumps it from its audio
// thread (a chunk ran out) or from inside Mix_HaltChannel on the main thread; the main thread
// compares it with the number of playbacks it started there. A fixed array because the mixer's
// callback carries no user data and may run while the main thread grows its own records.
std::array<std::atomic<uint32_t>, kMaxChannels> gFinished{};

void SDLCALL onChannelFinished(int channel) {
  if (channel >= 0 && channel < kMaxChannels) gFinished[channel].fetch_add(1, std::memory_order_release);
}

// Samples in the device's format (signed 16-bit, interleaved), shared between the cache and the
// channels that play them, so they outlive an eviction for as long as they sound.
struct Pcm {
  std::vector<Sint16> samples;
  size_t frames = 0;
};

int pitchStep(float pitch) {
  if (!(pitch > 0)) return 0;
  return static_cast<int>(std::lround(std::min(pitch, 1000.0f) * kPitchSteps));
}
double heard(float pitch) { return static_cast<double>(pitchStep(pitch)) / kPitchSteps; }

// Resamples the clip to `rate` frames a second played at `pitch`, by linear interpolation, the
// mono sample copied to every output channel. There is no anti-alias filter: a bright clip (noise)
// pitched up folds a little of its top back down, which game effects can live with.
std::shared_ptr<const Pcm> convert(const AudioClip& clip, double pitch, int rate, int channels) {
  auto pcm = std::make_shared<Pcm>();
  const std::vector<float>& samples = clip.pcm();  // a deferred clip is synthesized here, once
  const size_t n = samples.size();
  if (n == 0 || clip.sampleRate <= 0 || !(pitch > 0)) return pcm;
  const double step = clip.sampleRate * pitch / rate;  // clip samples per output frame
  pcm->frames = static_cast<size_t>(std::ceil(static_cast<double>(n) / step));
  pcm->samples.resize(pcm->frames * channels);
  Sint16* out = pcm->samples.data();
  for (size_t j = 0; j < pcm->frames; ++j) {
    const double pos = static_cast<double>(j) * step;
    const size_t i = std::min(static_cast<size_t>(pos), n - 1);
    const float a = samples[i];
    const float b = i + 1 < n ? samples[i + 1] : a;
    float v = a + (b - a) * static_cast<float>(pos - static_cast<double>(i));
    v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    const auto s = static_cast<Sint16>(std::lround(v * 32767.0f));
    for (int c = 0; c < channels; ++c) *out++ = s;
  }
  return pcm;
}

int mixVolume(float gain) {
  if (std::isnan(gain)) return 0;
  return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlMixerAudioBackend;
SdlMixerAudioBackend* gOpen = nullptr;  // the one open backend (main thread only)

class SdlMixerAudioBackend final : public AudioBackend {
 public:
  SdlMixerAudioBackend(int frequency, int channels) : frequency_(frequency), outChannels_(channels) {
    grow(kFirstChannels);
    gOpen = this;
  }

  ~SdlMixerAudioBackend() override {
    mixer().ChannelFinished(nullptr);
    mixer().HaltChannel(-1);
    mixer().CloseAudio();  // joins the audio thread: no chunk is read after this
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = nullptr;
  }

  void play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
            double from) override {
    Voice& v = voices_[voice];
    v.clip = std::move(clip);
    v.params = params;
    v.playing = v.clip && v.clip->length() > 0;
    v.offset = v.playing ? std::clamp(from, 0.0, static_cast<double>(v.clip->length())) : 0.0;
    v.elapsed = 0;
    restart(voice, v);
  }

  void stop(VoiceId voice) override {
    halt(voice, Kind::Any);
    if (auto it = voices_.find(voice); it != voices_.end()) end(it->second);
    std::erase_if(oneShots_, [voice](const OneShot& s) { return s.owner == voice; });
  }

  void pause(VoiceId voice) override {
    voices_[voice].paused = true;
    forEachSounding(voice, Kind::Any, [](int ch) { mixer().Pause(ch); });
  }

  void resume(VoiceId voice) override {
    Voice& v = voices_[voice];
    if (!v.paused) return;
    v.paused = false;
    forEachSounding(voice, Kind::Any, [](int ch) { mixer().Resume(ch); });
    if (v.playing && v.channel < 0) restart(voice, v);
    for (OneShot& s : oneShots_)
      if (s.owner == voice && s.channel < 0) startOneShot(s);
  }

  void setGain(VoiceId voice, float gain) override {
    voices_[voice].params.gain = gain;
    forEachSounding(voice, Kind::Main, [gain](int ch) { mixer().Volume(ch, mixVolume(gain)); });
  }

  void setPitch(VoiceId voice, float pitch) override {
    Voice& v = voices_[voice];
    const bool audible = pitchStep(pitch) != pitchStep(v.params.pitch);
    fold(v);
    v.params.pitch = pitch;
    if (v.playing && audible) restart(voice, v);
  }

  void setLoop(VoiceId voice, bool loop) override {
    Voice& v = voices_[voice];
    if (v.params.loop == loop) return;
    fold(v);
    v.params.loop = loop;
    if (v.playing) restart(voice, v);
  }

  void seek(VoiceId voice, double seconds) override {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.playing) return;
    Voice& v = it->second;
    v.offset = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, static_cast<double>(v.clip->length()));
    v.elapsed = 0;
    restart(voice, v);
  }

  VoiceState query(VoiceId voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.playing) return {};
    return {true, timeOf(it->second)};
  }

  void playOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float gain, float pitch) override {
    if (!clip || clip->length() <= 0) return;
    const bool paused = voices_[owner].paused;
    oneShots_.push_back(OneShot{owner, std::move(clip), gain, pitch});
    if (!paused) startOneShot(oneShots_.back());
  }

  int oneShotsPlaying(VoiceId owner) const override {
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [owner](const OneShot& s) { return s.owner == owner; }));
  }

  void update(float unscaledDt) override {
    const double dt = std::max(0.0, static_cast<double>(unscaledDt));
    for (auto& [id, v] : voices_) {
      if (!v.playing) continue;
      if (v.channel >= 0 && !sounding(v.channel, v.start)) {
        v.channel = -1;
        if (!v.params.loop) {
          end(v);
          continue;
        }
      }
      if (v.paused) continue;
      v.elapsed += dt;
      if (!v.params.loop && timeOf(v) >= v.clip->length()) {
        end(v);  // a tail still in the device drains on its channel
        continue;
      }
      // A looping chunk ran out of repeats, or no channel was free when it started.
      if (v.channel < 0 && heard(v.params.pitch) >= kMinPitch) {
        fold(v);
        restart(id, v);
      }
    }
    std::erase_if(oneShots_, [&](OneShot& s) {
      if (s.channel >= 0 && !sounding(s.channel, s.start)) return true;
      if (voices_[s.owner].paused) return false;
      s.time += dt * heard(s.pitch);
      if (s.time >= s.clip->length()) return true;
      if (s.channel < 0) startOneShot(s);
      return false;
    });
    for (size_t ch = 0; ch < channels_.size(); ++ch)
      if (channels_[ch]->pcm && !busy(static_cast<int>(ch))) channels_[ch]->pcm.reset();
    trimCache();
  }

  void stopAll() override {
    mixer().HaltChannel(-1);
    for (size_t ch = 0; ch < channels_.size(); ++ch) release(static_cast<int>(ch));
    voices_.clear();
    oneShots_.clear();
  }

  SdlMixerStatus status() const {
    return {frequency_, outChannels_, mixer().AllocateChannels(-1), mixer().Playing(-1),
            static_cast<int>(cache_.size())};
  }

 private:
  enum class Kind { Main, OneShot, Any };

  // One mixer channel as the main thread sees it. It is busy from Mix_PlayChannel until the
  // mixer reports that playback finished; only then may its chunk and samples change.
  struct Channel {
    uint32_t starts = 0;  // playbacks started here; the n-th one has finished once gFinished >= n
    Mix_Chunk chunk{};    // what the mixer reads: a view into pcm, never freed by the mixer
    std::shared_ptr<const Pcm> pcm;
    VoiceId owner = 0;
    bool oneShot = false;
  };

  // Time is offset + elapsed × pitch: offset is the clip time at the last (re)start, elapsed the
  // unscaled time update() has advanced since, paused frames excluded.
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    bool playing = false;
    bool paused = false;
    double offset = 0;
    double elapsed = 0;
    int channel = -1;  // the channel sounding the clip; -1 while paused, silent or unplaced
    uint32_t start = 0;
  };

  struct OneShot {
    VoiceId owner;
    std::shared_ptr<const AudioClip> clip;
    float gain;
    float pitch;
    double time = 0;  // clip seconds played
    int channel = -1;
    uint32_t start = 0;
  };

  // Conversions of one clip at one pitch step. The clip is held weakly: the cache never keeps
  // a clip alive, and an entry whose clip died is dropped (or rebuilt if a new clip takes the
  // same address).
  struct CacheEntry {
    std::weak_ptr<const AudioClip> clip;
    std::shared_ptr<const Pcm> pcm;
    uint64_t lastUse = 0;
  };

  static bool sounding(int ch, uint32_t start) {
    return static_cast<int32_t>(gFinished[ch].load(std::memory_order_acquire) - start) < 0;
  }
  bool busy(int ch) const { return gFinished[ch].load(std::memory_order_acquire) != channels_[ch]->starts; }
  static bool matches(const Channel& c, VoiceId owner, Kind kind) {
    return c.owner == owner && (kind == Kind::Any || c.oneShot == (kind == Kind::OneShot));
  }

  template <class F>
  void forEachSounding(VoiceId owner, Kind kind, F f) {
    for (size_t ch = 0; ch < channels_.size(); ++ch)
      if (matches(*channels_[ch], owner, kind) && busy(static_cast<int>(ch))) f(static_cast<int>(ch));
  }

  void release(int ch) {
    if (!busy(ch)) channels_[ch]->pcm.reset();
  }

  // Halts the owner's channels; Mix_HaltChannel reports the finish before it returns, so the
  // channel is free (and its samples released) at once.
  void halt(VoiceId owner, Kind kind) {
    forEachSounding(owner, kind, [this](int ch) {
      mixer().HaltChannel(ch);
      release(ch);
    });
  }

  // The voice's entry stays (its paused flag and gain are the caller's to keep); its clip goes.
  static void end(Voice& v) {
    v.clip.reset();
    v.playing = false;
    v.offset = v.elapsed = 0;
    v.channel = -1;
  }

  double timeOf(const Voice& v) const {
    double t = v.offset + v.elapsed * heard(v.params.pitch);
    const double length = v.clip ? v.clip->length() : 0.0;
    if (v.params.loop && length > 0) t = std::fmod(t, length);
    return t;
  }

  // Makes the current time the new offset, so pitch or loop can change from here on.
  void fold(Voice& v) const {
    if (!v.playing) return;
    v.offset = std::min(timeOf(v), static_cast<double>(v.clip->length()));
    v.elapsed = 0;
  }

  void grow(int count) {
    mixer().AllocateChannels(count);
    while (static_cast<int>(channels_.size()) < count) channels_.push_back(std::make_unique<Channel>());
  }

  int freeChannel() {
    for (size_t ch = 0; ch < channels_.size(); ++ch)
      if (!busy(static_cast<int>(ch))) return static_cast<int>(ch);
    const int have = static_cast<int>(channels_.size());
    if (have >= kMaxChannels) {
      if (!starved_)
        Log::write("SDL mixer: all " + std::to_string(kMaxChannels) +
                   " channels are busy; sounds are dropped until one is free");
      starved_ = true;
      return -1;
    }
    grow(std::min(have * 2, kMaxChannels));
    return have;
  }

  std::shared_ptr<const Pcm> chunkFor(const std::shared_ptr<const AudioClip>& clip, int step) {
    CacheEntry& e = cache_[{clip.get(), step}];
    if (!e.pcm || e.clip.expired()) {
      e.clip = clip;
      e.pcm = convert(*clip, static_cast<double>(step) / kPitchSteps, frequency_, outChannels_);
    }
    e.lastUse = ++uses_;
    return e.pcm;
  }

  // Once a frame: conversions of clips that died go (a channel still sounding one keeps its own
  // reference to the samples), and of the conversions at a pitch other than 1 that no channel
  // plays, only the kSparePitchedChunks most recently used stay. Unity conversions of live clips
  // stay until the backend goes.
  void trimCache() {
    std::erase_if(cache_, [](const auto& kv) { return kv.second.clip.expired(); });
    std::vector<decltype(cache_)::iterator> spare;
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->first.second != kPitchSteps && it->second.pcm.use_count() == 1) spare.push_back(it);
    if (spare.size() <= kSparePitchedChunks) return;
    std::sort(spare.begin(), spare.end(),
              [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
    for (size_t i = 0; i + kSparePitchedChunks < spare.size(); ++i) cache_.erase(spare[i]);
  }

  // Starts pcm from `frame` on a free channel; false when there is nothing left to play or no
  // channel is free.
  bool startOn(std::shared_ptr<const Pcm> pcm, size_t frame, bool loop, float gain, VoiceId owner,
               bool oneShot, int& channel, uint32_t& start) {
    channel = -1;
    if (frame >= pcm->frames) return false;
    const int ch = freeChannel();
    if (ch < 0) return false;
    starved_ = false;
    Channel& c = *channels_[ch];
    const size_t bytesPerFrame = sizeof(Sint16) * static_cast<size_t>(outChannels_);
    c.chunk.allocated = 0;
    c.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<Sint16*>(pcm->samples.data())) + frame * bytesPerFrame;
    c.chunk.alen = static_cast<Uint32>((pcm->frames - frame) * bytesPerFrame);
    c.chunk.volume = MIX_MAX_VOLUME;
    c.pcm = std::move(pcm);
    c.owner = owner;
    c.oneShot = oneShot;
    mixer().Volume(ch, mixVolume(gain));
    ++c.starts;
    if (mixer().PlayChannel(ch, &c.chunk, loop ? -1 : 0) < 0) {
      --c.starts;
      c.pcm.reset();
      Log::write(std::string("SDL mixer: a sound could not start: ") + SDL_GetError());
      return false;
    }
    channel = ch;
    start = c.starts;
    return true;
  }

  // Sounds the voice from its offset on a fresh channel (after halting what it played), unless it
  // is idle, paused or too slow to hear. A looping voice started mid-clip plays a copy rotated to
  // begin at the offset, so its repeats still run round the whole clip; otherwise the channel
  // plays a view into the cached conversion from the offset's frame.
  void restart(VoiceId id, Voice& v) {
    halt(id, Kind::Main);
    v.channel = -1;
    const double pitch = heard(v.params.pitch);
    if (!v.playing || v.paused || pitch < kMinPitch) return;
    std::shared_ptr<const Pcm> pcm = chunkFor(v.clip, pitchStep(v.params.pitch));
    if (pcm->frames == 0) return;
    size_t frame = static_cast<size_t>(std::max(0.0, std::round(v.offset * frequency_ / pitch)));
    if (v.params.loop) {
      frame %= pcm->frames;
      if (frame != 0) {
        auto rotated = std::make_shared<Pcm>();
        rotated->frames = pcm->frames;
        const auto split = pcm->samples.begin() + static_cast<std::ptrdiff_t>(frame * outChannels_);
        rotated->samples.reserve(pcm->samples.size());
        rotated->samples.insert(rotated->samples.end(), split, pcm->samples.end());
        rotated->samples.insert(rotated->samples.end(), pcm->samples.begin(), split);
        pcm = std::move(rotated);
        frame = 0;
      }
    }
    startOn(std::move(pcm), frame, v.params.loop, v.params.gain, id, false, v.channel, v.start);
  }

  void startOneShot(OneShot& s) {
    const double pitch = heard(s.pitch);
    if (pitch < kMinPitch) return;
    std::shared_ptr<const Pcm> pcm = chunkFor(s.clip, pitchStep(s.pitch));
    const auto frame = static_cast<size_t>(std::max(0.0, std::round(s.time * frequency_ / pitch)));
    startOn(std::move(pcm), frame, false, s.gain, s.owner, true, s.channel, s.start);
  }

  const int frequency_;
  const int outChannels_;
  std::vector<std::unique_ptr<Channel>> channels_;  // index = mixer channel; records never move
  std::map<VoiceId, Voice> voices_;
  std::vector<OneShot> oneShots_;
  std::map<std::pair<const AudioClip*, int>, CacheEntry> cache_;
  uint64_t uses_ = 0;
  bool starved_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> openSdlMixerAudioBackend(std::string& error) {
  if (gOpen) {
    error = "SDL mixer: a sound backend is already open (the device is process-wide)";
    return nullptr;
  }
  if (const MixerApi& api = mixer(); !api.error.empty()) {
    error = api.error;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio could not start: ") + SDL_GetError();
    return nullptr;
  }
  if (mixer().OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
    error = std::string("SDL mixer could not open an audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (mixer().QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || frequency <= 0 ||
      channels <= 0) {
    error = "SDL mixer opened a device in an unexpected format (" + std::to_string(frequency) + " Hz, " +
            std::to_string(channels) + " channels, format " + std::to_string(format) + ")";
    mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  for (auto& f : gFinished) f.store(0, std::memory_order_relaxed);
  mixer().ChannelFinished(onChannelFinished);
  return std::make_unique<SdlMixerAudioBackend>(frequency, channels);
}

SdlMixerStatus sdlMixerStatus() { return gOpen ? gOpen->status() : SdlMixerStatus{}; }

}  // namespace eng
