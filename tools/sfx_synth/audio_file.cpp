/*
 * Encodes interleaved float audio to Ogg Vorbis, decodes it back, and writes plain 16-bit WAV.
 * Encoding gathers finished Ogg pages in a byte vector, which writeOgg then puts on disk. Decoding
 * reads such a vector through callbacks that make it look like a file to libvorbisfile.
 */
#include "tools/sfx_synth/audio_file.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bake::sfx {
namespace {

void append(std::vector<std::uint8_t>& out, const unsigned char* p, long n) { out.insert(out.end(), p, p + n); }

// A read cursor over bytes owned by the caller. pos must stay at or below the size, since memRead
// subtracts it from the unsigned size; memSeek refuses offsets that would break this.
struct MemoryFile {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos = 0;
};

// Works like fread: copies what is left and returns whole items. With 10 bytes left, a request for
// 4 items of 4 bytes copies 10 and returns 2; at the end it returns 0.
std::size_t memRead(void* dst, std::size_t size, std::size_t n, void* src) {
  auto* m = static_cast<MemoryFile*>(src);
  const std::size_t want = size * n;
  const std::size_t have = std::min(want, m->bytes->size() - m->pos);
  std::memcpy(dst, m->bytes->data() + m->pos, have);
  m->pos += have;
  return size ? have / size : 0;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryFile*>(src);
  const auto size = static_cast<ogg_int64_t>(m->bytes->size());
  ogg_int64_t to = offset;
  if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(m->pos);
  if (whence == SEEK_END) to += size;
  if (to < 0 || to > size) return -1;
  m->pos = static_cast<std::size_t>(to);
  return 0;
}

long memTell(void* src) { return static_cast<long>(static_cast<MemoryFile*>(src)->pos); }

// Low byte first whatever the host's byte order: 44100 (0xAC44) in 2 bytes goes out as 44 AC.
void putLe(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::vector<std::uint8_t> encodeOgg(const Audio& audio, float quality, std::uint32_t serialSeed) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, audio.channels, audio.sampleRate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("the Vorbis encoder refused these settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serialSeed & 0x7fffffff));

  std::vector<std::uint8_t> out;
  ogg_page og;
  ogg_packet op;
  {
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The headers get pages of their own, as players expect.
    while (ogg_stream_flush(&os, &og) != 0) {
      append(out, og.header, og.header_len);
      append(out, og.body, og.body_len);
    }
  }

  // Moves the blocks the analyser has ready through packets into pages. pageout yields a page once
  // enough data has gathered, so some packets may wait in the stream for a later call.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          append(out, og.header, og.header_len);
          append(out, og.body, og.body_len);
        }
      }
    }
  };

  constexpr std::size_t kChunk = 4096;
  const std::size_t frames = audio.frames();
  for (std::size_t pos = 0; pos < frames; pos += kChunk) {
    const std::size_t n = std::min(kChunk, frames - pos);
    float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < audio.channels; ++c)
        buf[c][i] = audio.samples[(pos + i) * static_cast<std::size_t>(audio.channels) + static_cast<std::size_t>(c)];
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // A count of zero tells the encoder the input has ended, so the drain after it can bring out the
  // last blocks and mark the end of the stream.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og) != 0) {
    append(out, og.header, og.header_len);
    append(out, og.body, og.body_len);
  }

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

void writeOgg(const std::string& path, const Audio& audio, float quality, std::uint32_t serialSeed) {
  const std::vector<std::uint8_t> bytes = encodeOgg(audio, quality, serialSeed);
  // Encoding came first, so settings the encoder refuses leave an existing file untouched; opening
  // truncates it.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error(path + ": cannot write");
}

Audio decodeOgg(const std::vector<std::uint8_t>& bytes) {
  MemoryFile mem{&bytes};
  OggVorbis_File vf;
  // No close callback: the bytes belong to the caller, and mem outlives vf's use of it.
  const ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) throw std::runtime_error("not an Ogg Vorbis stream");
  const vorbis_info* vi = ov_info(&vf, -1);
  Audio a;
  a.sampleRate = static_cast<int>(vi->rate);
  a.channels = vi->channels;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // n counts frames, not samples: zero is the end, and a negative value, which includes a gap in
    // the data, ends the decode with an exception.
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      throw std::runtime_error("a damaged Ogg Vorbis stream");
    }
    if (n == 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < a.channels; ++c) a.samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return a;
}

void writeWav(const std::string& path, const Audio& audio) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte chunk header: 4 bytes of WAVE, 24 of format chunk and
  // 8 of data header make 36.
  putLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  putLe(out, 16, 4);
  putLe(out, 1, 2);
  putLe(out, static_cast<std::uint32_t>(audio.channels), 2);
  putLe(out, static_cast<std::uint32_t>(audio.sampleRate), 4);
  putLe(out, static_cast<std::uint32_t>(audio.sampleRate * audio.channels * 2), 4);
  putLe(out, static_cast<std::uint32_t>(audio.channels * 2), 2);
  putLe(out, 16, 2);
  out.write("data", 4);
  putLe(out, dataBytes, 4);
  for (float v : audio.samples) {
    // Clamping first keeps loud samples from wrapping when narrowed to 16 bits: 1.5 becomes 32767,
    // -1 becomes -32767.
    const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    putLe(out, static_cast<std::uint16_t>(s), 2);
  }
  if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace bake::sfx
