// Runs the fuzz target's body (fuzz/map_loader_fuzz.cpp) over a seeded stream of mutations of a
// test map: values of the wrong kind, missing and extra keys, broken bytes. None may crash, and
// every refusal must say why.
#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "game/level/level_test_support.hpp"

// Another fuzz target is compiled into the same test program; this one's entry gets its own name.
#define LLVMFuzzerTestOneInput MapLoaderFuzzTestOneInput
#include "../../../fuzz/map_loader_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace holdout {
namespace {

nlohmann::json oddValue(eng::Random& rng) {
  switch (rng.range(0, 9)) {
    case 0: return nullptr;
    case 1: return -rng.range(0, 1000);
    case 2: return 1e30;
    case 3: return "x";
    case 4: return nlohmann::json::array();
    case 5: return nlohmann::json::object();
    case 6: return true;
    case 7: return 2147483648LL;
    default: return rng.range(0, 5);
  }
}

// A random spot in the document: an object or an array somewhere inside it.
nlohmann::json* pick(nlohmann::json& doc, eng::Random& rng) {
  nlohmann::json* at = &doc;
  for (int depth = rng.range(0, 6); depth > 0; --depth) {
    if (at->is_object() && !at->empty()) {
      auto it = at->begin();
      std::advance(it, rng.range(0, int(at->size())));
      if (!it->is_structured()) break;
      at = &*it;
    } else if (at->is_array() && !at->empty()) {
      auto& next = (*at)[std::size_t(rng.range(0, int(at->size())))];
      if (!next.is_structured()) break;
      at = &next;
    } else {
      break;
    }
  }
  return at;
}

TEST(MapLoaderFuzz, MutationsOfATestMap) {
  eng::log::setEcho(false);
  const nlohmann::json base = nlohmann::json::parse(level_test::readFile(level_test::dataMap("street.tmj")));
  eng::Random rng(424242);
  int built = 0;
  for (int iter = 0; iter < 1500; ++iter) {
    nlohmann::json doc = base;
    for (int e = rng.range(1, 4); e > 0; --e) {
      nlohmann::json* at = pick(doc, rng);
      if (at->is_object() && !at->empty()) {
        auto it = at->begin();
        std::advance(it, rng.range(0, int(at->size())));
        if (rng.range(0, 3) == 0) at->erase(it);
        else *it = oddValue(rng);
      } else if (at->is_array() && !at->empty()) {
        const auto i = std::size_t(rng.range(0, int(at->size())));
        if (rng.range(0, 2) == 0) at->push_back((*at)[i]);
        else (*at)[i] = oddValue(rng);
      }
    }
    std::string text = doc.dump();
    if (rng.range(0, 8) == 0 && !text.empty()) text.resize(std::size_t(rng.range(0, int(text.size()))));
    std::vector<std::string> problems;
    built += bool(readTiledMap(text, "m.tmj", problems));
    ASSERT_EQ(MapLoaderFuzzTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0);
  }
  EXPECT_GT(built, 0) << "some mutations keep the map good and get built";
}

}  // namespace
}  // namespace holdout
