#pragma once
// Where the mixer's output goes: the sound card through SDL (the mixer runs on SDL's audio
// thread), or nowhere (the null device renders on the game thread as game time passes, so
// tests and headless runs see voices start, age and end exactly as they would be heard).
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Mixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  virtual int sampleRate() const = 0;
  virtual bool isNull() const { return false; }
  // Starts pulling sound from the mixer, which must outlive the device.
  virtual void start(Mixer& mixer) = 0;
  // The null device renders this much sound now; a real device ignores it.
  virtual void advance(double /*seconds*/) {}
  // The null device appends everything it renders (interleaved stereo) to sink; null stops it.
  virtual void capture(std::vector<float>* /*sink*/) {}
};

std::unique_ptr<AudioDevice> makeNullAudioDevice(int sampleRate = 48000);
// Opens the default output (float stereo, 48 kHz or what the card offers); null and the reason
// in *error when there is none.
std::unique_ptr<AudioDevice> openSdlAudioDevice(std::string* error);

}  // namespace eng
