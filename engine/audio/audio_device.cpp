/*
 * Feeds mixer output either to SDL or to nowhere. The null device renders inside advance, on the
 * caller's thread, as many frames as the elapsed seconds are worth. The SDL device is pulled by a
 * callback on SDL's own thread, which uses the mixer that start handed over. A mixer needs the
 * sample rate, and SDL's is known only after open, so the device comes first and start follows.
 */
#include "engine/audio/audio_device.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.hpp"

namespace eng {

namespace {

class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(int rate) : rate_(rate > 0 ? rate : 48000), scratch_(std::size_t(kChunk) * Mixer::kChannels) {}
  const char* name() const override { return "null"; }
  int sampleRate() const override { return rate_; }
  bool isNull() const override { return true; }
  void start(Mixer& mixer) override { mixer_ = &mixer; }
  void capture(std::vector<float>* sink) override { sink_ = sink; }

  void advance(double seconds) override {
    if (!mixer_ || !(seconds > 0)) return;
    // Whole frames only; the remainder carries over so long runs do not drift.
    owed_ += seconds * rate_;
    // The epsilon keeps rounding from costing a frame: 1/60 s at 48000 Hz owes 800, and a sum of
    // 799.9999999 still gives 800. owed_ may then dip just below zero, which the next call
    // absorbs.
    auto frames = static_cast<long long>(std::floor(owed_ + 1e-6));
    owed_ -= double(frames);
    while (frames > 0) {
      int n = int(std::min<long long>(frames, kChunk));
      mixer_->render(scratch_.data(), n);
      if (sink_) sink_->insert(sink_->end(), scratch_.begin(), scratch_.begin() + n * Mixer::kChannels);
      frames -= n;
    }
  }

 private:
  static constexpr int kChunk = 1024;
  int rate_;
  double owed_ = 0;
  Mixer* mixer_ = nullptr;
  std::vector<float> scratch_;
  std::vector<float>* sink_ = nullptr;
};

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  ~SdlAudioDevice() override {
    // Closing waits for a callback in progress, so the mixer is free after this.
    if (id_) SDL_CloseAudioDevice(id_);
    // The flag is set only after a successful init, so init and quit stay paired even when opening
    // the device failed.
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return "sdl"; }
  int sampleRate() const override { return rate_; }

  bool open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    // About 10 ms a callback: short enough for a shot to land on its frame, long enough for a phone.
    want.samples = 512;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id_ == 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    // Only the frequency may differ from the request, so the callback can count on float samples
    // and kChannels channels.
    rate_ = have.freq;
    return true;
  }

  void start(Mixer& mixer) override {
    // The lock keeps the callback out while mixer_ changes. SDL opens a device paused, so
    // unpausing it is what starts the sound.
    SDL_LockAudioDevice(id_);
    mixer_ = &mixer;
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
  }

 private:
  static void callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    // len counts bytes: 4096 bytes of float stereo are 4096 / 8 = 512 frames.
    int frames = len / int(sizeof(float) * Mixer::kChannels);
    if (d->mixer_)
      d->mixer_->render(reinterpret_cast<float*>(stream), frames);
    else
      SDL_memset(stream, 0, std::size_t(len));
  }

  SDL_AudioDeviceID id_ = 0;
  bool initialised_ = false;
  int rate_ = 0;
  Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> makeNullAudioDevice(int sampleRate) { return std::make_unique<NullAudioDevice>(sampleRate); }

std::unique_ptr<AudioDevice> openSdlAudioDevice(std::string* error) {
  auto device = std::make_unique<SdlAudioDevice>();
  if (!device->open(error)) return nullptr;
  return device;
}

}  // namespace eng
