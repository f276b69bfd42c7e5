// Feeds arbitrary bytes to the rig loader: it must refuse bad input with a log line, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/rig_data.hpp"
#include "engine/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::log::setEcho(false);
  eng::loadRig(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/rig.json");
  return 0;
}
