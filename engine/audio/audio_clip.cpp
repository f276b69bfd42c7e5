/*
 * Turns Ogg Vorbis or WAV bytes held in memory into 16-bit clips, and plays long Ogg tracks from
 * their compressed bytes. decodeAudio picks the decoder by the first four bytes; a WAV's chunks
 * are checked before SDL loads it, and an Ogg is decoded whole or, when the result would be too
 * big, kept encoded. Such a clip goes through openStream, which gives a play its own AudioStream
 * and seeks it before use. From then on at() answers from a sliding window and calls fill when the
 * asked frame lies past its end.
 */
#include "engine/audio/audio_clip.hpp"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr int kMinRate = 1000, kMaxRate = 384000;

// Clamping first keeps the cast in range: 1.5 gives 32767 and -1 gives -32767, so -32768 is never
// produced.
std::int16_t toPcm16(float s) {
  s = std::clamp(s, -1.0f, 1.0f);
  return std::int16_t(std::lrintf(s * 32767.0f));
}

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// A read position over bytes it does not own. memRead and memSeek keep at between 0 and the size,
// so the subtraction in memRead cannot wrap.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

std::size_t memRead(void* dst, std::size_t size, std::size_t count, void* src) {
  auto& m = *static_cast<MemoryReader*>(src);
  if (size == 0) return 0;
  // Only whole items are copied, as with fread: with 10 bytes left, size 4 and count 5 give 2
  // items and move at by 8.
  std::size_t n = std::min(count, (m.bytes.size() - m.at) / size);
  std::memcpy(dst, m.bytes.data() + m.at, n * size);
  m.at += n * size;
  return n;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
  auto& m = *static_cast<MemoryReader*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m.at) : ogg_int64_t(m.bytes.size());
  ogg_int64_t to = base + offset;
  // The end itself is a valid place, since vorbisfile seeks there to find the length. A refused
  // seek leaves the position as it was.
  if (to < 0 || to > ogg_int64_t(m.bytes.size())) return -1;
  m.at = std::size_t(to);
  return 0;
}

long memTell(void* src) { return long(static_cast<MemoryReader*>(src)->at); }

// Long tracks keep their file and are decoded as they play.
bool streamOgg(std::span<const std::uint8_t> bytes, OggVorbis_File& vf, AudioClip& clip) {
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total <= 0 || !ov_seekable(&vf)) return false;
  // The limit is 2097152 bytes: a stereo track of 524288 frames takes exactly that and is still
  // decoded whole, one frame more is streamed. False is not an error here; it sends decodeOgg on
  // to full decoding.
  if (std::uint64_t(total) * std::uint64_t(clip.channels) * sizeof(std::int16_t) <= kStreamAboveBytes) return false;
  // Copied because the span belongs to the caller, while the clip needs the file for as long as it
  // can be played.
  clip.encoded = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  clip.streamFrames = std::size_t(total);
  return true;
}

bool decodeOgg(std::span<const std::uint8_t> bytes, AudioClip& clip, std::string* error) {
  MemoryReader reader{bytes};
  ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) return fail(error, "not a readable Ogg Vorbis stream");
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};

  vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1 || info->rate < kMinRate || info->rate > kMaxRate)
    return fail(error, "unsupported channel count or sample rate");
  clip.sampleRate = int(info->rate);
  clip.channels = std::min(info->channels, 2);
  if (streamOgg(bytes, vf, clip)) return true;
  // The length in the header is only a claim; reserve no more than the file could decode to.
  ogg_int64_t total = std::min<ogg_int64_t>(ov_pcm_total(&vf, -1), ogg_int64_t(bytes.size()) * 64);
  if (total > 0) clip.samples.reserve(std::size_t(total) * std::size_t(clip.channels));

  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the stream; the data after it is still good
    if (n < 0) return fail(error, "damaged Ogg Vorbis data");
    vorbis_info* link = ov_info(&vf, section);
    int linkChannels = link ? link->channels : clip.channels;
    // A chained file may change its channel count between links: a mono link in a stereo clip
    // fills both sides from channel 0, and channels past the second are left out.
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < clip.channels; ++c) clip.samples.push_back(toPcm16(pcm[std::min(c, linkChannels - 1)][i]));
  }
  return true;
}

std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Walks the RIFF chunks before SDL sees the file: SDL allocates whatever length the data chunk
// claims, so a header saying 4 GiB would take 4 GiB from a file of a few bytes.
bool checkWavChunks(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return fail(error, "not a readable WAV file");
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* h = bytes.data() + at;
    const std::uint64_t len = le32(h + 4);
    const std::uint64_t left = bytes.size() - at - 8;
    if (std::memcmp(h, "data", 4) == 0) {
      if (len == 0) return fail(error, "the WAV file holds no samples");
      if (len > left)
        return fail(error, "the WAV data chunk claims " + std::to_string(len) + " bytes but the file has only " +
                               std::to_string(left) + " after it");
      return true;
    }
    if (len > left) break;
    // Chunks are padded to an even length: one of 5 bytes advances by 8 + 5 + 1 = 14.
    at += 8 + std::size_t(len) + (len & 1);
  }
  return fail(error, "the WAV file has no data chunk");
}

bool decodeWav(std::span<const std::uint8_t> bytes, AudioClip& clip, std::string* error) {
  if (!checkWavChunks(bytes, error)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return fail(error, SDL_GetError());
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return fail(error, std::string("not a readable WAV file: ") + SDL_GetError());
  struct Freer {
    Uint8* b;
    ~Freer() { SDL_FreeWAV(b); }
  } freer{buf};
  if (spec.channels < 1 || spec.freq < kMinRate || spec.freq > kMaxRate)
    return fail(error, "unsupported channel count or sample rate");
  if (!buf || len == 0 || len > bytes.size()) return fail(error, "the WAV file holds no samples");

  int channels = std::min<int>(spec.channels, 2);
  SDL_AudioCVT cvt;
  // The rate is the same on both sides, so only sample format and channel count are converted. 0
  // means the data already fits, and the copy in work is used as it is.
  int need = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(channels), spec.freq);
  if (need < 0) return fail(error, std::string("unsupported WAV sample format: ") + SDL_GetError());
  // SDL converts in place and may need len_mult times the input along the way, so the buffer has
  // that size from the start.
  std::vector<Uint8> work(std::size_t(len) * std::size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buf, len);
  std::size_t outBytes = len;
  if (need > 0) {
    cvt.buf = work.data();
    cvt.len = int(len);
    if (SDL_ConvertAudio(&cvt) != 0) return fail(error, std::string("WAV conversion failed: ") + SDL_GetError());
    outBytes = std::size_t(cvt.len_cvt);
  }
  clip.sampleRate = spec.freq;
  clip.channels = channels;
  // A trailing partial frame is dropped: 10 bytes of stereo make 2 frames, and 8 bytes are copied.
  std::size_t frames = outBytes / (sizeof(std::int16_t) * std::size_t(channels));
  if (frames == 0) return fail(error, "the WAV file holds no samples");
  clip.samples.resize(frames * std::size_t(channels));
  std::memcpy(clip.samples.data(), work.data(), clip.samples.size() * sizeof(std::int16_t));
  return true;
}

}  // namespace

ClipPtr decodeAudio(std::span<const std::uint8_t> bytes, const std::string& path, std::string* error) {
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  auto starts = [&](const char* magic) { return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0; };
  bool ok = false;
  if (starts("OggS"))
    ok = decodeOgg(bytes, *clip, error);
  else if (starts("RIFF"))
    ok = decodeWav(bytes, *clip, error);
  else
    ok = fail(error, bytes.empty() ? "empty file" : "neither Ogg Vorbis nor WAV");
  if (!ok) return nullptr;
  return clip;
}

// ---- streaming

struct AudioStream::Impl {
  // Shared with the clip, so the file lives as long as the reader's span and the decoder that
  // reads through it.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  MemoryReader reader;
  OggVorbis_File vf{};
  bool open = false;
  int channels = 1;
  std::int64_t frames = 0;      // the clip's length
  std::vector<std::int16_t> window;
  std::int64_t windowStart = 0;  // place of window[0], counted through loops
  std::int64_t windowFrames = 0;
  std::int64_t base = 0;         // place of the current pass's frame 0
  // Set at the end of a play that does not loop, or when decoding or seeking fails; only a
  // successful seek clears it.
  bool ended = false;
};

namespace {
constexpr std::int64_t kWindowFrames = 4096;
constexpr std::int64_t kKeptNeighbours = 4;
}  // namespace

AudioStream::AudioStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t frames, int channels)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.bytes = std::move(bytes);
  m.reader = MemoryReader{std::span<const std::uint8_t>(*m.bytes)};
  m.channels = std::clamp(channels, 1, 2);
  m.frames = std::int64_t(frames);
  m.window.resize(std::size_t(kWindowFrames * m.channels));
  ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  m.open = ov_open_callbacks(&m.reader, &m.vf, nullptr, 0, cb) == 0;
  ok_ = m.open && m.frames > 0;
}

AudioStream::~AudioStream() {
  if (impl_->open) ov_clear(&impl_->vf);
}

void AudioStream::seek(std::size_t frame) {
  Impl& m = *impl_;
  m.windowStart = std::int64_t(frame);
  m.windowFrames = 0;
  // With base at 0, places in the window equal clip frames until a loop wraps.
  m.base = 0;
  m.ended = !ok_ || ov_pcm_seek(&m.vf, ogg_int64_t(frame)) != 0;
}

// Decodes until place upTo lies in the window; false when the data ends first. A full window at 0
// asked for 4096 slides by 4092: it then starts at 4092 and holds 4 frames, and the next decoded
// frame lands at place 4096.
bool AudioStream::fill(std::int64_t upTo, bool loop) {
  Impl& m = *impl_;
  while (m.windowStart + m.windowFrames <= upTo) {
    if (m.ended) return false;
    if (m.windowFrames == kWindowFrames) {
      // Slide: the last few frames stay as the interpolation's neighbours.
      const std::int64_t drop = kWindowFrames - kKeptNeighbours;
      std::memmove(m.window.data(), m.window.data() + drop * m.channels,
                   std::size_t(kKeptNeighbours * m.channels) * sizeof(std::int16_t));
      m.windowStart += drop;
      m.windowFrames = kKeptNeighbours;
    }
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&m.vf, &pcm, int(kWindowFrames - m.windowFrames), &section);
    if (n == OV_HOLE) continue;
    // Only the decoder goes back to the start. windowStart and windowFrames run on, so frame 0 of
    // the next pass directly follows the last frame and the loop has no gap.
    if (n == 0 && loop) {
      if (ov_pcm_seek(&m.vf, 0) != 0) m.ended = true;
      continue;
    }
    if (n <= 0) {
      m.ended = true;
      return false;
    }
    vorbis_info* link = ov_info(&m.vf, section);
    const int linkChannels = link ? link->channels : m.channels;
    std::int16_t* dst = m.window.data() + m.windowFrames * m.channels;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < m.channels; ++c) *dst++ = toPcm16(pcm[std::min(c, linkChannels - 1)][i]);
    m.windowFrames += n;
  }
  return true;
}

// Places count on through loops. In a looped clip of 100000 frames, k = 100000 before the wrap and
// k = 0 after it both mean place 100000. The wrap is noticed because k is small while the window
// is far ahead; base then grows by the clip's length.
float AudioStream::at(std::int64_t k, int c, bool loop) {
  Impl& m = *impl_;
  if (!ok_) return 0.0f;
  // The mixer wrapped its place back to the clip's start: the next pass begins after this one.
  if (loop && m.base + k < m.windowStart - kKeptNeighbours && k < kKeptNeighbours) m.base += m.frames;
  if (!loop && (k < 0 || k >= m.frames)) return 0.0f;
  const std::int64_t u = m.base + k;
  // Frames that have left the window are not decoded again; they read as silence.
  if (u < m.windowStart) return 0.0f;
  if (u >= m.windowStart + m.windowFrames && !fill(u, loop)) return 0.0f;
  return float(m.window[std::size_t((u - m.windowStart) * m.channels + std::min(c, m.channels - 1))]);
}

ClipPtr openStream(const ClipPtr& clip, double startSeconds, bool loop) {
  if (!clip || !clip->streamed()) return clip;
  auto play = std::make_shared<AudioClip>();
  play->path = clip->path;
  play->sampleRate = clip->sampleRate;
  play->channels = clip->channels;
  play->encoded = clip->encoded;
  play->streamFrames = clip->streamFrames;
  play->stream = std::make_shared<AudioStream>(clip->encoded, clip->streamFrames, clip->channels);
  if (!play->stream->ok()) return nullptr;
  double at = std::max(startSeconds, 0.0) * clip->sampleRate;
  const double end = double(clip->streamFrames);
  // A looped start past the end wraps: 50 s into a 20 s clip begins at 10 s. Without loop the
  // start is held at the end, and the play is silent.
  if (loop && end > 0) at = std::fmod(at, end);
  play->stream->seek(std::size_t(std::min(at, end)));
  return play;
}

// Samples outside [-1, 1] are clamped by toPcm16 rather than refused.
ClipPtr makeClip(std::string path, int sampleRate, int channels, std::span<const float> interleaved) {
  if ((channels != 1 && channels != 2) || sampleRate <= 0) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->path = std::move(path);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples.reserve(interleaved.size());
  for (float s : interleaved) clip->samples.push_back(toPcm16(s));
  return clip;
}

}  // namespace eng
