// An atlas description (atlases/<name>.json) beside one real page image: sprites or a refusal,
// and every sprite it hands out has finite numbers.
#include <cmath>

#include "engine/assets/resources.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/textures.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {
// A 2x2 opaque PNG.
const std::uint8_t kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
                             0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a,
                             0x73, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
                             0xf0, 0x9f, 0x81, 0x81, 0x81, 0x01, 0x00, 0x1d, 0xf6, 0x04, 0xfc, 0x5a, 0x0f, 0x1b, 0xeb, 0x00,
                             0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const auto root = fuzz::scratch() / "content";
  // The scratch folder lasts as long as the process, so the first input writes the page and later
  // ones reuse it; only f.json changes between runs.
  static bool pageWritten = false;
  if (!pageWritten) {
    fuzz::writeFile(root / "atlases" / "page.png", kPng, sizeof kPng);
    pageWritten = true;
  }
  // Opening with truncation replaces the previous input whole, so a short one keeps no tail of a
  // longer one before it.
  fuzz::writeFile(root / "atlases" / "f.json", data, size);
  // Built anew for each input, so nothing these three objects hold carries over; each is
  // constructed from the one before, which fixes their order.
  eng::Resources resources(root.string());
  eng::Textures textures(resources);
  eng::Atlases atlases(textures);
  // A refused description is a normal outcome and ends the run without a trap.
  if (!atlases.load("f")) return 0;
  for (const auto& name : atlases.regions("f")) {
    const eng::Sprite s = atlases.sprite("f", name);
    const float nums[] = {s.uv.x, s.uv.y, s.uv.w, s.uv.h, s.pixelSize.x, s.pixelSize.y, s.pivot.x, s.pivot.y, s.pixelsPerUnit};
    // The test fails on NaN as well as on either infinity, so 0/0 is caught like an overflow.
    for (float v : nums)
      if (!std::isfinite(v)) __builtin_trap();
    (void)s.worldSize();
  }
  return 0;
}
