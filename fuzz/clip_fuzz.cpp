// Feeds arbitrary bytes to the property clip loader: refusal with a log line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/property_clip.hpp"
#include "engine/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::log::setEcho(false);
  eng::loadPropertyClip(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/clip.json");
  return 0;
}
