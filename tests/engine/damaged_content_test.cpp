// Damaged or hostile content files: a wrong type or an absurd number in a baked file is logged
// with the file, the key and the problem, and the default is used; nothing aborts the game.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/json_fields.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

using eng::jsonf::Fields;
using eng::jsonf::Json;

TEST(JsonFields, WrongTypesAndAbsurdNumbersGiveTheDefaultWithALine) {
  eng::log::setEcho(false);
  const Json j = Json::parse(R"({"yes": "yes", "big": 1e20, "neg": -3000000000, "half": 12.5, "whole": 12.0,
                                 "text": 12, "n": "12", "inf": 1e300, "ok": 7, "flag": true, "list": {}})");
  // The prefix is put before each key in the messages, so a nested object can report its full
  // path.
  const Fields f(j, "data/test.json", "top/");
  eng::LogCapture log;
  EXPECT_EQ(f.boolean("yes", true), true);
  EXPECT_EQ(f.integer("big", 4), 4);
  EXPECT_EQ(f.integer("neg", 4), 4);
  // A fraction is refused, not cut to 12, while 12.0 on the next line passes because its value is
  // whole.
  EXPECT_EQ(f.integer("half", 4), 4);
  EXPECT_EQ(f.integer("whole", 4), 12);
  // The limits are inclusive and do not clamp: 7 against 0 to 5 gives the default 4, not 5, and
  // against 0 to 7 it is accepted.
  EXPECT_EQ(f.integer("ok", 4, 0, 5), 4);
  EXPECT_EQ(f.integer("ok", 4, 0, 7), 7);
  EXPECT_EQ(f.string("text", "d"), "d");
  EXPECT_FLOAT_EQ(f.number("n", 2.f), 2.f);
  // 1e300 is a valid double but does not fit a float, so it counts as a problem instead of turning
  // into infinity.
  EXPECT_FLOAT_EQ(f.number("inf", 2.f), 2.f);
  EXPECT_FLOAT_EQ(f.number("ok", 2.f), 7.f);
  EXPECT_EQ(f.boolean("flag", false), true);
  EXPECT_EQ(f.boolean("missing", false), false);
  EXPECT_EQ(f.array("list"), nullptr);
  // The nine are yes, big, neg, half, ok against 0 to 5, text, n, inf and list. A missing key
  // quietly gives its default and is not counted.
  EXPECT_EQ(f.problems(), 9);
  EXPECT_TRUE(log.contains("\"data/test.json\": \"top/yes\" is not true or false; using the default"));
  EXPECT_TRUE(log.contains("\"data/test.json\": \"top/big\" is out of range [-2147483648, 2147483647]; using the default"));
  EXPECT_TRUE(log.contains("\"data/test.json\": \"top/half\" is not a whole number; using the default"));
  EXPECT_TRUE(log.contains("\"data/test.json\": \"top/text\" is not a string; using the default"));
  EXPECT_TRUE(log.contains("\"data/test.json\": \"top/list\" is not a list; using the default"));
  EXPECT_EQ(log.lines().size(), 9u);
  Json out;
  // "[1]" is well-formed JSON but its top level is no object, so it is refused just like the
  // broken text.
  EXPECT_FALSE(eng::jsonf::parseObject("[1]", "data/a.json", out));
  EXPECT_FALSE(eng::jsonf::parseObject("{", "data/a.json", out));
  EXPECT_TRUE(log.contains("\"data/a.json\": not valid JSON"));
}

class DamagedAtlas : public render_test::RenderTest {
 protected:
  void prepareContent(const std::string& dir) override {
    // The sound atlas comes first because both damaged files below name its image, props.png, as
    // their page.
    render_test::writeAtlas(dir, "props", 64, 32, {render_test::TestRegion{"crate", 0, 0, 32, 16, {200, 0, 0}, {0, 0, 200}}});
    // std::ofstream creates no directories, so the atlases folder has to exist before this runs.
    auto json = [&](const std::string& name, const std::string& text) {
      std::ofstream(std::filesystem::path(dir) / "atlases" / (name + ".json")) << text;
    };
    // A region with a number written as text, a pivot of text and a page of absurd width.
    json("typed", R"({"pages": [{"image": "props.png", "w": 64, "h": 32}],
                      "regions": {"crate": {"x": "12", "y": 0, "w": 32, "h": 16, "pivot": ["a", 0], "ppu": "64"}}})");
    json("wide", R"({"pages": [{"image": "props.png", "w": 1e20, "h": 32}],
                     "regions": {"crate": {"x": 0, "y": 0, "w": 32, "h": 16, "page": 1e20}}})");
  }
};

TEST_F(DamagedAtlas, WrongTypesAreLoggedAndTheRestOfTheAtlasServes) {
  eng::Sprite s = rs->atlases().sprite("typed/crate");
  EXPECT_FALSE(s.placeholder);
  // The text "12" is not converted: x falls back to 0, where 12 of 64 pixels would have given
  // 0.1875. The width of 32 beside it is still read from the file.
  EXPECT_FLOAT_EQ(s.uv.x, 0.f);
  EXPECT_FLOAT_EQ(s.pixelSize.x, 32.f);
  // The default equals the number in the text, so this value alone cannot tell them apart; the log
  // line for ppu does.
  EXPECT_FLOAT_EQ(s.pixelsPerUnit, 64.f);
  EXPECT_TRUE(logs->contains("\"atlases/typed.json\": \"regions/crate/x\" is not a number; using the default"));
  EXPECT_TRUE(logs->contains("\"atlases/typed.json\": \"regions/crate/pivot[0]\" is not a number; using the default"));
  EXPECT_TRUE(logs->contains("\"atlases/typed.json\": \"regions/crate/ppu\" is not a number; using the default"));
  // 1e20 is no page width: the size read from the image is used; page 1e20 reads as page 0.
  eng::Sprite w = rs->atlases().sprite("wide/crate");
  EXPECT_FALSE(w.placeholder);
  // 32 of the image's 64 pixels is 0.5; dividing by the claimed width would leave almost nothing.
  EXPECT_FLOAT_EQ(w.uv.w, 0.5f);
  EXPECT_TRUE(logs->containsSubstring("\"atlases/wide.json\": \"pages/0/w\" is out of range"));
  EXPECT_TRUE(logs->containsSubstring("\"atlases/wide.json\": \"regions/crate/page\" is out of range"));
}

// Builds a mono 16-bit PCM file whose data chunk header says claimedData while realData bytes
// really follow. Passing different numbers makes a lying header; the RIFF size keeps to the real
// length, so the chunk length is the single lie.
std::vector<std::uint8_t> Wav(std::uint32_t claimedData, std::size_t realData) {
  auto u32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
    // WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is written 22
    // 56 00 00.
    for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
  };
  auto u16 = [](std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(std::uint8_t(x));
    v.push_back(std::uint8_t(x >> 8));
  };
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  // 36 is what follows this field before the samples: 4 for WAVE, 24 for the format chunk and 8
  // for the data chunk's header.
  u32(b, std::uint32_t(36 + realData));
  for (char c : std::string("WAVEfmt ")) b.push_back(std::uint8_t(c));
  u32(b, 16);
  u16(b, 1);
  u16(b, 1);
  u32(b, 22050);
  // Bytes per second have to agree with the fields around them: 22050 samples of 2 bytes are
  // 44100.
  u32(b, 44100);
  u16(b, 2);
  u16(b, 16);
  for (char c : std::string("data")) b.push_back(std::uint8_t(c));
  u32(b, claimedData);
  b.resize(b.size() + realData, 0x10);
  return b;
}

TEST(DamagedAudio, WavLengthsAreBoundByTheFile) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;  // empty: decodes
  };
  std::vector<std::uint8_t> headerOnly = Wav(64, 64);
  // 12 bytes of RIFF header and 24 of format chunk: the cut falls just before the word "data".
  headerOnly.resize(36);
  const Case cases[] = {
      {"empty data chunk", Wav(0, 0), "the WAV file holds no samples"},
      {"claims 4 GiB", Wav(0xFFFFFFF0u, 64), "the WAV data chunk claims 4294967280 bytes but the file has only 64 after it"},
      {"claims one byte more", Wav(65, 64), "the WAV data chunk claims 65 bytes but the file has only 64 after it"},
      {"exactly the file", Wav(64, 64), ""},
      {"no data chunk", headerOnly, "the WAV file has no data chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto clip = eng::decodeAudio(c.bytes, "test.wav", &error);
    // An empty expected text picks the decoding branch; otherwise both the null clip and the exact
    // message are checked.
    if (*c.error) {
      EXPECT_EQ(clip, nullptr);
      EXPECT_EQ(error, c.error);
    } else {
      // An assertion, because the next line dereferences the clip.
      ASSERT_NE(clip, nullptr) << error;
      // 64 bytes at 2 bytes per mono frame.
      EXPECT_EQ(clip->frames(), 32u);
    }
  }
}

// Only https reaches the browser: plain http could be changed on the way, anything else could
// start a program.
TEST(WebAddresses, OnlyHttpsIsOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://holdout.example/privacy", true}, {"HTTPS://holdout.example/", true},
      {"http://holdout.example/privacy", false}, {"file:///etc/passwd", false},
      {"https://", false},                      {"https://a b", false},
      {"javascript:alert(1)", false},           {"https://x.example/\n--flag", false},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::isSecureWebAddress(c.url), c.opened) << c.url;
}

}  // namespace
