/*
 * Adds the audio engine to the game engine unless one is there already, so a second call changes
 * nothing. A headless run and a failed open both pass on a null device, and the system is added
 * all the same.
 */
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/core/log.hpp"
#include "engine/install.hpp"

namespace eng {

void installAudio(Engine& engine, const InstallOptions& o) {
  if (engine.system<AudioEngine>()) return;
  std::unique_ptr<AudioDevice> device;
  if (!o.headless) {
    std::string why;
    device = openSdlAudioDevice(&why);
    // A machine without a sound card still runs the game, silently.
    if (!device) log::warn("No audio output (" + why + "); playing silently");
  }
  auto& audio = engine.addSystem<AudioEngine>(engine, AudioConfig{}, std::move(device));
  log::debug(std::string("Audio: ") + audio.backendName() + " output at " + std::to_string(audio.sampleRate()) + " Hz");
}

}  // namespace eng
