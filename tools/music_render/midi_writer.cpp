/*
 * Serialises a score into the bytes of a Standard MIDI File held in memory. writeMidi writes the
 * header, then gathers a track's messages as events at absolute ticks in whatever order is handy;
 * putTrack sorts them, turns the ticks into deltas and wraps the result in a length-prefixed
 * chunk. The chunks share one end tick, the loop plus the tail. Channels and programs count from 1
 * in the score and from 0 in the file.
 */
#include "tools/music_render/midi_writer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace bake::music {
namespace {

struct Event {
  std::int64_t tick;
  int order;  // at one tick: set-up first, then note-offs, then note-ons
  std::vector<std::uint8_t> bytes;
};

// Seven bits go into a byte, gathered lowest first in buf and emitted in reverse, with the high
// bit set on all but the last. 480 is 3 * 128 + 96, so it becomes 0x83 0x60. Five bytes are enough
// for 32 bits.
void putVarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t buf[5];
  int n = 0;
  buf[n++] = static_cast<std::uint8_t>(v & 0x7f);
  while ((v >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7f));
  while (n > 0) out.push_back(buf[--n]);
}

void putBe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

Event meta(std::int64_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
  Event e{tick, 0, {0xff, type}};
  putVarLen(e.bytes, static_cast<std::uint32_t>(data.size()));
  e.bytes.insert(e.bytes.end(), data.begin(), data.end());
  return e;
}

void putTrack(std::vector<std::uint8_t>& file, std::vector<Event> events, std::int64_t endTick) {
  // Note-offs must precede note-ons at one tick, or the end of a note would silence a repeat of
  // the same key starting there. Stability keeps set-up events in the order they were pushed.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  std::vector<std::uint8_t> body;
  std::int64_t now = 0;
  for (const Event& e : events) {
    putVarLen(body, static_cast<std::uint32_t>(e.tick - now));
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  // If the last event lies past endTick the delta is held at 0, as a negative one would wrap to a
  // huge unsigned value.
  putVarLen(body, static_cast<std::uint32_t>(std::max<std::int64_t>(0, endTick - now)));
  body.insert(body.end(), {0xff, 0x2f, 0x00});
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  putBe(file, static_cast<std::uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
}

}  // namespace

std::int64_t ticksFor(const Score& score, double seconds) {
  // The small subtraction stops floating-point noise from adding a tick to an exact result: 4 s at
  // 120 beats a minute is 3840 ticks, not 3841.
  return static_cast<std::int64_t>(std::ceil(seconds * 1e6 / score.microsPerBeat() * kTicksPerBeat - 1e-9));
}

std::vector<std::uint8_t> writeMidi(const Score& score, std::int64_t tailTicks) {
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
  putBe(file, 6, 4);
  putBe(file, 1, 2);  // format 1: simultaneous tracks
  // One more than the score's tracks, for the tempo track written first.
  putBe(file, static_cast<std::uint32_t>(score.tracks.size() + 1), 2);
  putBe(file, kTicksPerBeat, 2);

  const std::int64_t end = score.loopTicks() + tailTicks;
  {
    std::vector<Event> conductor;
    // Denominator as a power of two (2 = quarter notes); 24 clocks per click; 8 32nds per beat.
    conductor.push_back(meta(0, 0x58, {static_cast<std::uint8_t>(score.beatsPerBar), 2, 24, 8}));
    const std::uint32_t us = score.microsPerBeat();
    // The tempo is three bytes, high byte first: 500000 microseconds is 07 A1 20.
    conductor.push_back(meta(0, 0x51, {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8), static_cast<std::uint8_t>(us)}));
    putTrack(file, std::move(conductor), end);
  }

  for (const Track& t : score.tracks) {
    const auto ch = static_cast<std::uint8_t>(t.channel - 1);
    std::vector<Event> ev;
    ev.push_back(meta(0, 0x03, std::vector<std::uint8_t>(t.name.begin(), t.name.end())));
    ev.push_back({0, 0, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(t.program - 1)}});
    for (auto [cc, value] : {std::pair{7, t.volume}, {10, t.pan}, {91, t.reverb}, {93, t.chorus}})
      ev.push_back({0, 0, {static_cast<std::uint8_t>(0xB0 | ch), static_cast<std::uint8_t>(cc), static_cast<std::uint8_t>(value)}});
    for (const Note& n : t.notes) {
      ev.push_back({n.start, 2, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(n.pitch), static_cast<std::uint8_t>(n.velocity)}});
      ev.push_back({n.start + n.length, 1, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(n.pitch), 0}});
    }
    putTrack(file, std::move(ev), end);
  }
  return file;
}

}  // namespace bake::music
