// Feeds arbitrary bytes to the animator controller loader: refusal with a log line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::log::setEcho(false);
  eng::loadAnimatorController(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/animator.json");
  return 0;
}
