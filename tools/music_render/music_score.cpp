/*
 * Reads a score from JSON, checks it strictly and flattens its patterns into notes timed in ticks.
 * parseScore takes the global settings first, because readTrack needs the bar and loop lengths to
 * place and clip notes. readTrack parses the track's named patterns with readPattern, lays them
 * out along the play list, then removes overlaps. Pattern times stay in beats until that layout.
 * The checks throw ScoreError, while notes starting beyond the loop and an overlong tail just add
 * a warning.
 */
#include "tools/music_render/music_score.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace bake::music {
namespace {

using nlohmann::json;

// General MIDI percussion keys under short names (channel 10).
const std::map<std::string, int>& drumNames() {
  static const std::map<std::string, int> names = {
      {"kick2", 35},      {"kick", 36},      {"sidestick", 37}, {"snare", 38},      {"clap", 39},
      {"snare2", 40},     {"floortom", 41},  {"hatclosed", 42}, {"floortom2", 43},  {"hatpedal", 44},
      {"lowtom", 45},     {"hatopen", 46},   {"midtom", 47},    {"midtom2", 48},    {"crash", 49},
      {"hightom", 50},    {"ride", 51},      {"china", 52},     {"ridebell", 53},   {"tambourine", 54},
      {"splash", 55},     {"cowbell", 56},   {"crash2", 57},    {"ride2", 59},      {"cabasa", 69},
      {"shaker", 70},     {"claves", 75},    {"woodblock", 76}, {"woodblock2", 77}, {"triangle", 81}};
  return names;
}

// The top level has an empty path, so its messages start directly with the key.
std::string where(const std::string& path) { return path.empty() ? "" : path + ": "; }

double number(const json& j, const std::string& key, double def, double lo, double hi, const std::string& path) {
  if (!j.contains(key)) return def;
  const json& v = j.at(key);
  if (!v.is_number()) throw ScoreError(where(path) + key + ": must be a number");
  const double d = v.get<double>();
  // Written as a negated range so that a NaN, which fails both comparisons, would be refused too.
  if (!(d >= lo && d <= hi))
    throw ScoreError(where(path) + key + ": " + v.dump() + " is outside " + json(lo).dump() + ".." + json(hi).dump());
  return d;
}

// A value written as 4.0 counts as a float in the JSON library and is refused. The range is
// checked on 64 bits, before the narrowing to int.
int integer(const json& j, const std::string& key, int def, int lo, int hi, const std::string& path) {
  if (!j.contains(key)) return def;
  const json& v = j.at(key);
  if (!v.is_number_integer()) throw ScoreError(where(path) + key + ": must be a whole number");
  const auto i = v.get<std::int64_t>();
  if (i < lo || i > hi)
    throw ScoreError(where(path) + key + ": " + std::to_string(i) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return static_cast<int>(i);
}

// Refuses unlisted keys, so a misspelt setting stops the run instead of silently falling back to
// its default. A "comment" key is let through in any object checked here.
void onlyKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& path) {
  if (!j.is_object()) throw ScoreError(where(path) + "must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "comment") continue;
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
      throw ScoreError(where(path) + it.key() + ": unknown key");
  }
}

// Accepts a number, a string or a list of these, and joins them into one chord: ["C4 E4", 67]
// gives 60, 64, 67. Lists do not nest. A blank string adds nothing, so on its own it ends in the
// "no pitch" error.
std::vector<int> readPitches(const json& v, const std::string& path) {
  std::vector<int> out;
  auto one = [&](const json& p) {
    if (p.is_number_integer()) {
      const auto n = p.get<std::int64_t>();
      if (n < 0 || n > 127) throw ScoreError(path + ": note number " + std::to_string(n) + " is outside 0..127");
      out.push_back(static_cast<int>(n));
    } else if (p.is_string()) {
      // "D3 F3 A3" is a chord.
      const std::string s = p.get<std::string>();
      std::size_t i = 0;
      while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) {
          try {
            out.push_back(parsePitch(s.substr(i, j - i)));
          } catch (const ScoreError& ex) {
            // parsePitch knows just the name it was given, so the place in the JSON is added here.
            throw ScoreError(path + ": " + ex.what());
          }
        }
        i = j;
      }
    } else {
      throw ScoreError(path + ": a pitch is a note name, a note number, or a list of them");
    }
  };
  if (v.is_array())
    for (const json& p : v) one(p);
  else
    one(v);
  if (out.empty()) throw ScoreError(path + ": no pitch");
  return out;
}

struct PatternNote {
  std::vector<int> pitches;
  double start = 0, length = 1;  // beats
  int velocity = 100;
};

struct Pattern {
  // How far one repetition moves the layout on; it does not clip the notes, which may start or
  // ring beyond it.
  double beats = 0;
  std::vector<PatternNote> notes;
};

// A pattern is either a bare array of notes or an object that may also state its length. Both lead
// to the same loop through the notes pointer.
Pattern readPattern(const json& v, int beatsPerBar, const std::string& path) {
  Pattern p;
  const json* notes = &v;
  if (v.is_object()) {
    onlyKeys(v, {"beats", "bars", "notes"}, path);
    if (!v.contains("notes")) throw ScoreError(path + ": a pattern needs \"notes\"");
    notes = &v.at("notes");
    p.beats = number(v, "beats", 0, 0, 100000, path);
    // When both lengths are given, "bars" replaces "beats".
    if (v.contains("bars")) p.beats = beatsPerBar * number(v, "bars", 0, 0, 10000, path);
  }
  if (!notes->is_array()) throw ScoreError(path + ": notes must be an array");
  double end = 0;
  for (std::size_t i = 0; i < notes->size(); ++i) {
    const std::string np = path + ".notes[" + std::to_string(i) + "]";
    const json& n = (*notes)[i];
    PatternNote pn;
    if (n.is_array()) {
      // [pitch, start, length = 1, velocity = 100]
      if (n.size() < 2 || n.size() > 4) throw ScoreError(np + ": write [pitch, start, length, velocity]");
      pn.pitches = readPitches(n[0], np);
      for (std::size_t k = 1; k < n.size(); ++k)
        if (!n[k].is_number()) throw ScoreError(np + ": start, length and velocity are numbers");
      pn.start = n[1].get<double>();
      if (n.size() > 2) pn.length = n[2].get<double>();
      // The array form takes any number for velocity and rounds it, whereas the object form
      // insists on a whole one.
      if (n.size() > 3) pn.velocity = static_cast<int>(std::lround(n[3].get<double>()));
    } else if (n.is_object()) {
      onlyKeys(n, {"pitch", "start", "length", "velocity"}, np);
      if (!n.contains("pitch") || !n.contains("start")) throw ScoreError(np + ": a note needs \"pitch\" and \"start\"");
      pn.pitches = readPitches(n.at("pitch"), np);
      pn.start = number(n, "start", 0, 0, 100000, np);
      pn.length = number(n, "length", 1, 0, 100000, np);
      pn.velocity = integer(n, "velocity", 100, 1, 127, np);
    } else {
      throw ScoreError(np + ": a note is [pitch, start, length, velocity] or an object");
    }
    // These checks serve both forms: the array form was read without ranges, and the object form
    // lets a length of 0 through number().
    if (pn.start < 0) throw ScoreError(np + ": start is negative");
    if (pn.length <= 0) throw ScoreError(np + ": length must be above 0");
    if (pn.velocity < 1 || pn.velocity > 127) throw ScoreError(np + ": velocity is 1..127");
    end = std::max(end, pn.start + pn.length);
    p.notes.push_back(std::move(pn));
  }
  // Without a stated length a pattern fills whole bars.
  if (p.beats <= 0) p.beats = std::max(1.0, std::ceil(end / beatsPerBar - 1e-9)) * beatsPerBar;
  return p;
}

Track readTrack(const json& t, const Score& score, const std::string& path, std::vector<std::string>& warnings) {
  onlyKeys(t, {"name", "program", "channel", "volume", "pan", "reverb", "chorus", "patterns", "play"}, path);
  Track tr;
  // An unnamed track is called by its path, such as tracks[0]; that name also ends up in the MIDI
  // file and in the message about shared channels.
  tr.name = t.value("name", path);
  // Caught ahead of the range check so the message can explain that numbering starts at 1.
  if (t.contains("program") && t.at("program").is_number_integer() && t.at("program").get<int>() == 0)
    throw ScoreError(path + ": program: General MIDI numbers programs 1..128 (1 is the grand piano)");
  tr.program = integer(t, "program", 1, 1, 128, path);
  tr.channel = integer(t, "channel", 1, 1, 16, path);
  tr.volume = integer(t, "volume", 100, 0, 127, path);
  tr.pan = integer(t, "pan", 64, 0, 127, path);
  tr.reverb = integer(t, "reverb", 40, 0, 127, path);
  tr.chorus = integer(t, "chorus", 0, 0, 127, path);

  // Patterns belong to their track; a play list cannot name one from another track.
  std::map<std::string, Pattern> patterns;
  if (t.contains("patterns")) {
    if (!t.at("patterns").is_object()) throw ScoreError(path + ": patterns must be an object of named patterns");
    for (auto it = t.at("patterns").begin(); it != t.at("patterns").end(); ++it)
      patterns.emplace(it.key(), readPattern(it.value(), score.beatsPerBar, path + ".patterns." + it.key()));
  }
  if (!t.contains("play") || !t.at("play").is_array()) throw ScoreError(path + ": a track needs \"play\", a list of patterns");

  const std::int64_t barTicks = static_cast<std::int64_t>(score.beatsPerBar) * kTicksPerBeat;
  const std::int64_t loop = score.loopTicks();
  std::int64_t cursor = 0;
  bool warnedPast = false;
  const json& play = t.at("play");
  for (std::size_t i = 0; i < play.size(); ++i) {
    const std::string pp = path + ".play[" + std::to_string(i) + "]";
    const json& e = play[i];
    std::string name;
    int times = 1, transpose = 0;
    double velScale = 1.0;
    // An entry follows the previous one unless it names a bar. Bars count from 0, so in 4/4 "bar":
    // 2 starts at 2 * 1920 = 3840 ticks.
    std::int64_t at = cursor;
    if (e.is_string()) {
      name = e.get<std::string>();
    } else if (e.is_object()) {
      onlyKeys(e, {"pattern", "bar", "times", "transpose", "velocity"}, pp);
      if (!e.contains("pattern") || !e.at("pattern").is_string()) throw ScoreError(pp + ": needs \"pattern\"");
      name = e.at("pattern").get<std::string>();
      if (e.contains("bar")) at = integer(e, "bar", 0, 0, 100000, pp) * barTicks;
      times = integer(e, "times", 1, 1, 100000, pp);
      transpose = integer(e, "transpose", 0, -48, 48, pp);
      velScale = number(e, "velocity", 1.0, 0.0, 4.0, pp);
    } else {
      throw ScoreError(pp + ": a pattern name or {\"pattern\": ..., \"bar\": ..., \"times\": ...}");
    }
    const auto found = patterns.find(name);
    if (found == patterns.end()) throw ScoreError(pp + ": no pattern \"" + name + "\" in this track");
    const Pattern& p = found->second;
    const auto patternTicks = static_cast<std::int64_t>(std::llround(p.beats * kTicksPerBeat));
    for (int k = 0; k < times; ++k) {
      const std::int64_t base = at + k * patternTicks;
      for (const PatternNote& pn : p.notes) {
        // Rounding is done relative to the repetition's base, so the repeats are identical. A
        // start a third of a beat in lands 160 ticks after the base.
        const std::int64_t s = base + std::llround(pn.start * kTicksPerBeat);
        std::int64_t len = std::llround(pn.length * kTicksPerBeat);
        if (s >= loop) {
          // Given once per track, naming the play entry that first ran over; later notes are
          // dropped quietly.
          if (!warnedPast) warnings.push_back(pp + ": notes after the end of bar " + std::to_string(score.bars) + " are left out");
          warnedPast = true;
          continue;
        }
        // A note may not ring past the loop point: its decay is folded into the start instead.
        len = std::min(len, loop - s);
        // The floor of 1 matters because a note-on with velocity 0 means note-off in MIDI.
        // Velocity 100 scaled by 1.5 gives 150 and is held at 127; a scale of 0 still gives 1.
        const int vel = std::clamp(static_cast<int>(std::lround(pn.velocity * velScale)), 1, 127);
        for (int pitch : pn.pitches) {
          const int moved = pitch + transpose;
          // Reached just for notes that start inside the loop, so an out-of-range pitch in the
          // part left out raises no error.
          if (moved < 0 || moved > 127) throw ScoreError(pp + ": transposed out of the MIDI range");
          // A length under half a tick has rounded to 0 and leaves no note.
          if (len > 0) tr.notes.push_back({s, len, moved, vel});
        }
      }
    }
    // An entry with its own bar moves the cursor too, so entries after it carry on from where it
    // ended.
    cursor = at + times * patternTicks;
  }

  // The overlap pass below looks back at one earlier note per pitch, which works only in order of
  // start. Stability keeps notes with the same start and pitch in play order.
  std::stable_sort(tr.notes.begin(), tr.notes.end(), [](const Note& a, const Note& b) {
    return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
  });
  // One key cannot sound twice on a channel: a repeated key ends the one before it.
  std::map<int, std::size_t> lastOfPitch;
  // Dropped notes are flagged and removed afterwards, as erasing them now would shift the indices
  // held in lastOfPitch.
  std::vector<bool> drop(tr.notes.size(), false);
  for (std::size_t i = 0; i < tr.notes.size(); ++i) {
    Note& n = tr.notes[i];
    if (auto it = lastOfPitch.find(n.pitch); it != lastOfPitch.end()) {
      Note& prev = tr.notes[it->second];
      if (prev.start + prev.length > n.start) {
        // A C4 at tick 0 lasting 960 with another C4 at 480 is cut to 480. With equal starts the
        // earlier note shrinks to 0 and is dropped, so the one later in play order survives.
        prev.length = n.start - prev.start;
        if (prev.length <= 0) drop[it->second] = true;
      }
    }
    lastOfPitch[n.pitch] = i;
  }
  std::vector<Note> kept;
  for (std::size_t i = 0; i < tr.notes.size(); ++i)
    if (!drop[i]) kept.push_back(tr.notes[i]);
  tr.notes = std::move(kept);
  return tr;
}

}  // namespace

// Tries drum names, then plain numbers, then note names. Drum names are matched whole and come
// first, since "crash" would otherwise be taken for a note beginning with C.
int parsePitch(const std::string& name) {
  if (auto it = drumNames().find(name); it != drumNames().end()) return it->second;
  if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    const int n = std::stoi(name);
    if (n > 127) throw ScoreError("note number " + name + " is outside 0..127");
    return n;
  }
  // Semitones above C. The table is indexed from A, but octave numbers change at C, so A and B lie
  // at 9 and 11.
  static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::size_t i = 0;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name.empty() ? ' ' : name[0])));
  if (letter < 'A' || letter > 'G') throw ScoreError("\"" + name + "\" is not a note name (like C4, F#3, Bb2) or a drum name");
  int semi = kSemis[letter - 'A'];
  ++i;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semi += name[i++] == '#' ? 1 : -1;
  const std::string octave = name.substr(i);
  const bool negative = !octave.empty() && octave[0] == '-';
  // The check below allows one or two digits, which also keeps the number well within what stoi
  // can hold.
  const std::string digits = negative ? octave.substr(1) : octave;
  if (digits.empty() || digits.size() > 2 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    throw ScoreError("\"" + name + "\" needs an octave, like C4 (middle C)");
  const int oct = (negative ? -1 : 1) * std::stoi(digits);
  // Octave -1 starts at note 0. F#3 is (3 + 1) * 12 + 6 = 54. Accidentals may cross the octave:
  // B#3 is 48 + 12 = 60, the same key as C4. The range is therefore checked on the finished
  // number.
  const int n = (oct + 1) * 12 + semi;
  if (n < 0 || n > 127) throw ScoreError("\"" + name + "\" is outside the MIDI range");
  return n;
}

// Rounded to whole microseconds: a tempo of 140 gives 428571, a hair off the exact value.
std::uint32_t Score::microsPerBeat() const { return static_cast<std::uint32_t>(std::lround(60'000'000.0 / tempo)); }

std::int64_t Score::loopSamples(int rate) const {
  // Eight bars of 4/4 at tempo 120 are 15360 ticks, or 16,000,000 microseconds, which is 705600
  // samples at 44100. Rounding to samples happens once, at the end, so no error builds up per
  // beat.
  const long double micros = static_cast<long double>(loopTicks()) * microsPerBeat() / kTicksPerBeat;
  return static_cast<std::int64_t>(std::llround(micros * rate / 1'000'000.0L));
}

// Defaults come from Score's own initialisers. Tempo, beats per bar and bars must be set before
// the tail check and the tracks, which both work from the loop length.
Score parseScore(const json& j) {
  onlyKeys(j, {"tempo", "beatsPerBar", "bars", "tail", "peak", "gain", "tracks"}, "");
  Score s;
  s.tempo = number(j, "tempo", s.tempo, 20, 400, "");
  s.beatsPerBar = integer(j, "beatsPerBar", s.beatsPerBar, 1, 32, "");
  if (!j.contains("bars")) throw ScoreError("bars: the loop length in bars is needed");
  s.bars = integer(j, "bars", s.bars, 1, 10000, "");
  s.tail = number(j, "tail", s.tail, 0, 30, "");
  s.peak = number(j, "peak", s.peak, -40, 0, "");
  s.gain = number(j, "gain", s.gain, 0.01, 5, "");
  // The rate here merely measures the loop in seconds and is independent of the output rate. The
  // tail is folded back into the loop's start, so it is held to one loop at most.
  const double loopSeconds = static_cast<double>(s.loopSamples(44100)) / 44100.0;
  if (s.tail > loopSeconds) {
    s.warnings.push_back("tail: longer than the loop; cut to " + std::to_string(loopSeconds) + " s");
    s.tail = loopSeconds;
  }
  if (!j.contains("tracks") || !j.at("tracks").is_array() || j.at("tracks").empty())
    throw ScoreError("tracks: a non-empty list of tracks is needed");
  std::map<int, std::string> channelOwner;
  for (std::size_t i = 0; i < j.at("tracks").size(); ++i) {
    const std::string path = "tracks[" + std::to_string(i) + "]";
    Track t = readTrack(j.at("tracks")[i], s, path, s.warnings);
    // Program and controllers belong to a channel; two melodic tracks on one would fight over them.
    if (t.channel != 10) {
      // Channel 10 skips this check, so several tracks may share the drums.
      if (auto it = channelOwner.find(t.channel); it != channelOwner.end())
        throw ScoreError(path + ": channel " + std::to_string(t.channel) + " is already used by " + it->second);
      channelOwner[t.channel] = t.name;
    }
    s.tracks.push_back(std::move(t));
  }
  return s;
}

}  // namespace bake::music
