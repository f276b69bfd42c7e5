/*
 * Checks the way from a JSON score through parseScore to the bytes of writeMidi. readMidi decodes
 * those bytes again, with be and varLen for the numbers, into event counts and ticks for each
 * track, which are compared with sums done by hand from the score. The later tests stop at the
 * parsed score: where notes are cut, how long the loop is, which pitch names are accepted and what
 * an error message points at.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/music_render/midi_writer.hpp"
#include "tools/music_render/music_score.hpp"

namespace {

using namespace bake::music;
using nlohmann::json;

// An independent reader of what the writer produced: chunk by chunk, event by event.
struct ReadTrack {
  std::map<std::string, int> counts;  // "on", "off", "program", "cc", "meta", "tempo", "end"
  std::vector<std::int64_t> noteOnTicks;
  std::int64_t endTick = -1;
};

struct ReadFile {
  int format = -1, tracks = -1, division = -1;
  std::vector<ReadTrack> chunks;
};

// Reads n bytes, at most 4, with the highest first: 01 E0 gives 1 * 256 + 224 = 480. The checked
// at() throws on a file that ends too early.
std::uint32_t be(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

// Each byte carries seven bits, and its top bit says that another follows: 83 60 gives 3 * 128 +
// 96 = 480. p is left on the first byte after the number.
std::uint32_t varLen(const std::vector<std::uint8_t>& b, std::size_t& p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = b.at(p++);
    v = (v << 7) | (c & 0x7f);
    if (!(c & 0x80)) return v;
  }
  ADD_FAILURE() << "variable-length number longer than 4 bytes";
  return v;
}

ReadFile readMidi(const std::vector<std::uint8_t>& b) {
  ReadFile f;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
  EXPECT_EQ(be(b, 4, 4), 6u);
  f.format = static_cast<int>(be(b, 8, 2));
  f.tracks = static_cast<int>(be(b, 10, 2));
  f.division = static_cast<int>(be(b, 12, 2));
  // The header takes 14 bytes: a 4-byte name, a 4-byte length and the 6 bytes checked above.
  std::size_t p = 14;
  while (p < b.size()) {
    EXPECT_EQ(std::string(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 4), "MTrk");
    const std::size_t len = be(b, p + 4, 4);
    const std::size_t end = p + 8 + len;
    p += 8;
    ReadTrack t;
    std::int64_t tick = 0;
    while (p < end) {
      // An event stores only the time since the one before it, so the sum is its tick from the
      // start of the track.
      tick += varLen(b, p);
      const std::uint8_t status = b.at(p++);
      EXPECT_TRUE(status & 0x80) << "running status is not written";
      if (status == 0xff) {
        const std::uint8_t type = b.at(p++);
        const std::uint32_t n = varLen(b, p);
        // The stated length lets the reader step over a meta event without knowing its type.
        p += n;
        if (type == 0x2f) {
          ++t.counts["end"];
          t.endTick = tick;
          EXPECT_EQ(p, end) << "end of track is the last event";
        } else {
          ++t.counts[type == 0x51 ? "tempo" : "meta"];
        }
      } else if ((status & 0xf0) == 0x90) {
        // The low four bits of the status are the channel, masked off above. A note-on with
        // velocity 0 would also count as "on", so the off counts are met only by real note-off
        // events.
        p += 2;
        ++t.counts["on"];
        t.noteOnTicks.push_back(tick);
      } else if ((status & 0xf0) == 0x80) {
        p += 2;
        ++t.counts["off"];
      } else if ((status & 0xf0) == 0xb0) {
        p += 2;
        ++t.counts["cc"];
      } else if ((status & 0xf0) == 0xc0) {
        p += 1;
        ++t.counts["program"];
      } else {
        ADD_FAILURE() << "unexpected status " << int(status);
        // Without knowing this event's length the reader cannot find the next one, so it gives up
        // and leaves the unfinished track out of chunks.
        return f;
      }
    }
    EXPECT_EQ(p, end) << "chunk length matches its events";
    f.chunks.push_back(t);
  }
  return f;
}

// The three riffs fill beats 0 to 12. Bars count from 0, so "hit" starts at beat 12, and its 16
// beats run well past the 16-beat loop.
const char* kScore = R"({
  "tempo": 90, "bars": 4, "tail": 2,
  "tracks": [
    {"name": "Keys", "program": 5, "channel": 1,
     "patterns": {"riff": {"beats": 4, "notes": [["C4 E4 G4", 0, 1, 90], {"pitch": 62, "start": 2.5, "length": 0.5}]},
                  "hit": [["A3", 0, 16]]},
     "play": [{"pattern": "riff", "times": 3}, {"pattern": "hit", "bar": 3}]},
    {"name": "Kit", "channel": 10,
     "patterns": {"beat": {"beats": 2, "notes": [["kick", 0, 0.5], ["snare", 1, 0.5], ["hatclosed", 0.5, 0.25], ["hatclosed", 1.5, 0.25]]}},
     "play": [{"pattern": "beat", "times": 8}]}
  ]})";

TEST(MidiWriter, WritesAValidFileWithEveryEvent) {
  const Score score = parseScore(json::parse(kScore));
  const std::int64_t tail = ticksFor(score, score.tail);
  const ReadFile f = readMidi(writeMidi(score, tail));

  EXPECT_EQ(f.format, 1);
  // The tempo has a track of its own, followed by one for Keys and one for Kit.
  EXPECT_EQ(f.tracks, 3);
  EXPECT_EQ(f.division, kTicksPerBeat);
  ASSERT_EQ(f.chunks.size(), 3u);

  const std::int64_t end = 4 * 4 * kTicksPerBeat + tail;
  EXPECT_EQ(f.chunks[0].counts.at("tempo"), 1);
  for (const ReadTrack& t : f.chunks) {
    EXPECT_EQ(t.counts.at("end"), 1);
    EXPECT_EQ(t.endTick, end) << "the tail is rendered past the loop";
  }
  // Keys: three riffs of four notes, then the held A3 (cut at the loop end).
  EXPECT_EQ(f.chunks[1].counts.at("on"), 13);
  EXPECT_EQ(f.chunks[1].counts.at("off"), 13);
  EXPECT_EQ(f.chunks[1].counts.at("program"), 1);
  EXPECT_EQ(f.chunks[1].counts.at("cc"), 4);
  EXPECT_EQ(f.chunks[1].noteOnTicks.back(), 3 * 4 * kTicksPerBeat);
  // Kit: a 2-beat pattern eight times fills the four bars.
  EXPECT_EQ(f.chunks[2].counts.at("on"), 32);
  EXPECT_EQ(f.chunks[2].counts.at("off"), 32);
}

TEST(MidiWriter, NotesStopAtTheLoopAndRepeatedKeysDoNotOverlap) {
  // As written, the first C4 would sound until beat 2, over the second one at beat 1, and the E4
  // from beat 3 until beat 8 of a 4-beat loop.
  const Score s = parseScore(json::parse(R"({"bars": 1, "tracks": [{"patterns": {"p": [
      ["C4", 0, 2], ["C4", 1, 2], ["E4", 3, 5]]}, "play": ["p"]}]})"));
  ASSERT_EQ(s.tracks[0].notes.size(), 3u);
  const auto& n = s.tracks[0].notes;
  EXPECT_EQ(n[0].length, 1 * kTicksPerBeat);  // ended by the second C4
  EXPECT_EQ(n[1].length, 2 * kTicksPerBeat);
  EXPECT_EQ(n[2].start + n[2].length, 4 * kTicksPerBeat);  // cut at the loop point
}

TEST(MidiWriter, LoopLengthFollowsTheStoredTempo) {
  const Score s = parseScore(json::parse(R"({"tempo": 68, "bars": 16, "tracks": [{"patterns": {"p": [[60, 0]]}, "play": ["p"]}]})"));
  // 60,000,000 / 68 is 882352.94, kept as a whole number. The loop is measured with that rounded
  // value, so it matches the tempo in the MIDI file: 56.470592 s at 44100 Hz is 2490353.1 samples.
  EXPECT_EQ(s.microsPerBeat(), 882353u);
  EXPECT_EQ(s.loopSamples(44100), 2490353);  // 64 beats of 0.882353 s
}

TEST(MidiWriter, PitchNames) {
  // A name gives 12 * (octave + 1) plus its step above C: F#3 is 48 + 6 = 54 and G9 is 120 + 7 =
  // 127, the highest key. G#9 would be 128 and is refused below, as is the plain number 128.
  const std::vector<std::pair<const char*, int>> good = {
      {"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"C-1", 0}, {"G9", 127}, {"E#4", 65}, {"kick", 36}, {"snare", 38}, {"60", 60}};
  for (const auto& [name, n] : good) EXPECT_EQ(parsePitch(name), n) << name;
  for (const char* bad : {"H2", "C", "", "C10", "G#9", "kik", "128", "Cx4"}) EXPECT_THROW(parsePitch(bad), ScoreError) << bad;
}

TEST(MidiWriter, ScoreMistakesAreNamed) {
  const std::vector<std::pair<const char*, const char*>> bad = {
      {R"({"tracks": []})", "bars"},
      {R"({"bars": 2, "tracks": [{"program": 0, "play": []}]})", "1..128"},
      {R"({"bars": 2, "tracks": [{"play": ["nope"]}]})", "no pattern \"nope\""},
      {R"({"bars": 2, "tracks": [{"patterns": {"p": [["Q4", 0]]}, "play": ["p"]}]})", "tracks[0].patterns.p.notes[0]"},
      {R"({"bars": 2, "tracks": [{"channel": 2, "play": []}, {"channel": 2, "play": []}]})", "channel 2"},
      {R"({"bars": 2, "tempo": 90, "tracks": [{"play": [], "volum": 3}]})", "volum: unknown key"}};
  // Only a fragment of each message is compared, the part that leads to the mistake, so the rest
  // of the wording may change.
  for (const auto& [text, message] : bad) {
    try {
      parseScore(json::parse(text));
      ADD_FAILURE() << "accepted " << text;
    } catch (const ScoreError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
