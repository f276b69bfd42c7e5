#pragma once
// Every texture the game draws with, by id: images from packaged files (atlas pages, decoded by
// the backend when it first needs them) and pixels made at run time (glyph pages, the missing-art
// checker). The store never holds a GPU object; backends keep their own copies and re-upload
// what changed (a texture's version says when).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/draw_types.hpp"

namespace eng {

class Resources;

// RGBA8 pixels, rows top to bottom, no row padding.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
  }
  Color color(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
  }
};

// PNG files through the engine's resources (SDL_RWops) or plain files.
bool decodeImage(const std::vector<std::uint8_t>& fileBytes, Bitmap& out, std::string* error = nullptr);
bool loadPngFile(const std::string& filePath, Bitmap& out, std::string* error = nullptr);
bool savePngFile(const std::string& filePath, const Bitmap& image, std::string* error = nullptr);

// The grey-scale value the death screen gives a colour (Rec. 601 luma), alpha kept.
constexpr Color greyOf(Color c) {
  float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {y, y, y, c.a};
}

class Textures {
 public:
  struct Entry {
    std::string path;     // resource path of the image, empty for run-time pixels
    std::string label;    // what run-time pixels are, for messages
    int width = 0, height = 0;
    Bitmap pixels;        // run-time pixels (empty for file textures)
    std::uint32_t version = 1;  // bumped on every change; backends re-upload on a new one
    bool nearest = false; // sample without filtering (the checker stays sharp)
    bool neutral = false; // white-only art (glyphs): its grey variant is itself
    TextureId greyOf = 0; // this entry is the grey-scale copy of that texture
    TextureId grey = 0;   // the grey-scale copy of this one, once asked for
  };

  explicit Textures(Resources& resources) : resources_(&resources) {}
  ~Textures();
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  // An image file by resource path; the same path gives the same id. Size 0 reads the header.
  TextureId fromFile(const std::string& resourcePath, int width = 0, int height = 0);
  TextureId fromPixels(Bitmap pixels, std::string name, bool nearest = false, bool neutral = false);
  // Run-time pixels, for writing; call changed() afterwards.
  Bitmap* pixels(TextureId id);
  void changed(TextureId id);

  // The grey-scale copy of a texture (made by the backend from the same source when first used).
  TextureId greyVariant(TextureId id);

  const Entry* entry(TextureId id) const;
  Vec2 size(TextureId id) const;
  std::size_t count() const { return entries_.size(); }

  // Decoded pixels of any texture (file, run-time or grey copy); false with a log line if the
  // file cannot be read or decoded.
  bool load(TextureId id, Bitmap& out) const;
  // Starts decoding an image file on a worker thread, so that its first use (load) takes the
  // pixels instead of decoding them on the frame's thread; load waits for a decode under way.
  void prefetch(TextureId id);
  bool prefetching(TextureId id) const;
  // Forgets a finished background decode nobody took.
  void dropPrefetched(TextureId id);

  Resources& resources() const { return *resources_; }

 private:
  void decodeWorker();
  bool takePrefetched(TextureId id, Bitmap& out) const;
  Resources* resources_;
  // Background decodes: asked (in order), under way or done, and their results.
  mutable std::mutex decodeMutex_;
  mutable std::condition_variable decodeCv_;
  std::deque<std::pair<TextureId, std::string>> decodeQueue_;
  mutable std::unordered_set<TextureId> decodeAsked_;
  mutable std::unordered_map<TextureId, Bitmap> decoded_;
  bool stopDecoding_ = false;
  std::thread decoder_;
  std::vector<Entry> entries_;  // id - 1
  std::unordered_map<std::string, TextureId> byPath_;
};

}  // namespace eng
