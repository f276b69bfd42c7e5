/*
 * Turns image files and run-time pixels into numbered entries and hands out decoded RGBA bitmaps
 * on demand. An id is the entry's position plus one, so 0 and ids past the end mean no texture.
 * load is where the sources meet: a background decode, a grey copy computed from its source,
 * stored pixels or a fresh file read. The decode queue, the asked set, the results and the stop
 * flag are shared with one worker thread under decodeMutex_; entries_ has no lock, and the worker
 * does not touch it.
 */
#include "engine/render/textures.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {

// Takes ownership of loaded and frees it on success and failure alike, so callers must not use it
// afterwards. RGBA32 means bytes in R, G, B, A order on any endianness, which is the layout Bitmap
// keeps.
bool fromSurface(SDL_Surface* loaded, Bitmap& out, std::string* error) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return false;
  }
  out = Bitmap(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed width * 4, while Bitmap rows have no
  // padding.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.at(0, y),
                static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                std::size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

// Width and height from a PNG's header, so a file texture has its size without decoding.
bool pngSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach just past the height: signature at 0, chunk length at 8, the IHDR tag at 12,
  // width at 16, height at 20.
  if (b.size() < 24 || std::memcmp(b.data(), sig, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
  // PNG integers are big-endian: the bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640.
  auto be = [&](std::size_t at) {
    return int((std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
               std::uint32_t(b[at + 3]));
  };
  w = be(16);
  h = be(20);
  return w > 0 && h > 0;
}

}  // namespace

bool decodeImage(const std::vector<std::uint8_t>& bytes, Bitmap& out, std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // The 1 makes SDL_image close rw, even when loading fails.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return fromSurface(s, out, error);
}

bool loadPngFile(const std::string& path, Bitmap& out, std::string* error) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return fromSurface(s, out, error);
}

bool savePngFile(const std::string& path, const Bitmap& img, std::string* error) {
  if (img.empty()) {
    if (error) *error = "the image is empty";
    return false;
  }
  // The surface borrows the bitmap's pixels, so img must outlive it and freeing it leaves them
  // alone. The cast is there because SDL takes a non-const pointer.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.rgba.data()), img.width, img.height,
                                                      32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

// The first call for a path fixes its size; a later call with other dimensions gets the same entry
// unchanged. An unreadable file still gets an id, with size 0 x 0.
TextureId Textures::fromFile(const std::string& path, int width, int height) {
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  Entry e;
  e.path = path;
  e.width = width;
  e.height = height;
  if (width <= 0 || height <= 0) {
    e.width = e.height = 0;
    if (auto bytes = resources_->readBytes(path)) {
      if (!pngSize(*bytes, e.width, e.height)) {
        Bitmap b;
        if (decodeImage(*bytes, b)) {
          e.width = b.width;
          e.height = b.height;
        }
      }
    }
  }
  entries_.push_back(std::move(e));
  TextureId id = TextureId(entries_.size());
  byPath_[path] = id;
  return id;
}

TextureId Textures::fromPixels(Bitmap pixels, std::string name, bool nearest, bool neutral) {
  Entry e;
  e.path.clear();
  e.width = pixels.width;
  e.height = pixels.height;
  e.pixels = std::move(pixels);
  e.nearest = nearest;
  e.neutral = neutral;
  e.label = std::move(name);
  entries_.push_back(std::move(e));
  return TextureId(entries_.size());
}

// The pointer leads into entries_, so it holds only until another texture is added, which may move
// the entries.
Bitmap* Textures::pixels(TextureId id) {
  if (id == 0 || id > entries_.size()) return nullptr;
  Entry& e = entries_[id - 1];
  return e.pixels.empty() ? nullptr : &e.pixels;
}

void Textures::changed(TextureId id) {
  if (id == 0 || id > entries_.size()) return;
  Entry& e = entries_[id - 1];
  ++e.version;
  // A grey copy of changed pixels is stale too.
  if (e.grey) ++entries_[e.grey - 1].version;
}

// Unknown ids, neutral art and grey copies come back as they are, so a grey copy never has a grey
// copy of its own. The new entry holds no pixels; load computes them from greyOf.
TextureId Textures::greyVariant(TextureId id) {
  if (id == 0 || id > entries_.size()) return id;
  Entry& e = entries_[id - 1];
  if (e.neutral || e.greyOf) return id;
  if (e.grey) return e.grey;
  Entry g;
  g.label = (e.path.empty() ? e.label : e.path) + " (grey)";
  g.width = e.width;
  g.height = e.height;
  g.nearest = e.nearest;
  g.greyOf = id;
  entries_.push_back(std::move(g));
  TextureId gid = TextureId(entries_.size());
  // Looked up again because push_back may have moved the entries and left e dangling.
  entries_[id - 1].grey = gid;
  return gid;
}

const Textures::Entry* Textures::entry(TextureId id) const {
  return id == 0 || id > entries_.size() ? nullptr : &entries_[id - 1];
}

Vec2 Textures::size(TextureId id) const {
  const Entry* e = entry(id);
  return e ? Vec2{float(e->width), float(e->height)} : Vec2{};
}

Textures::~Textures() {
  {
    // Set under the mutex so the worker cannot miss it between testing its condition and going to
    // sleep. A decode under way is finished before the join returns; jobs still queued are
    // dropped.
    std::lock_guard lock(decodeMutex_);
    stopDecoding_ = true;
  }
  decodeCv_.notify_all();
  if (decoder_.joinable()) decoder_.join();
}

void Textures::prefetch(TextureId id) {
  const Entry* e = entry(id);
  if (!e || e->path.empty() || e->greyOf) return;
  std::lock_guard lock(decodeMutex_);
  if (!decodeAsked_.insert(id).second) return;
  // The path is copied into the job so the worker need not read entries_, which may grow
  // meanwhile.
  decodeQueue_.emplace_back(id, e->path);
  if (!decoder_.joinable()) decoder_ = std::thread([this] { decodeWorker(); });
  decodeCv_.notify_all();
}

// Stays true after the decode has finished, until load takes the result or dropPrefetched discards
// it.
bool Textures::prefetching(TextureId id) const {
  std::lock_guard lock(decodeMutex_);
  return decodeAsked_.count(id) > 0;
}

void Textures::decodeWorker() {
  for (;;) {
    std::pair<TextureId, std::string> job;
    {
      std::unique_lock lock(decodeMutex_);
      decodeCv_.wait(lock, [&] { return stopDecoding_ || !decodeQueue_.empty(); });
      if (stopDecoding_) break;
      job = std::move(decodeQueue_.front());
      decodeQueue_.pop_front();
    }
    // Reading and decoding run without the lock, so prefetch and prefetching are not held up by a
    // slow image.
    Bitmap pixels;
    // A failure leaves nothing: the frame's own load then reads again and says why.
    if (auto bytes = resources_->readBytes(job.second)) decodeImage(*bytes, pixels);
    {
      std::lock_guard lock(decodeMutex_);
      // Stored even when empty after a failure, since takePrefetched waits for an entry under this
      // id.
      decoded_[job.first] = std::move(pixels);
    }
    // Wakes everyone because the worker and waiting loads share one condition variable, and a
    // single wake-up could reach the wrong one.
    decodeCv_.notify_all();
  }
  // The image reader leaves per-thread error state that SDL frees only on request.
  SDL_TLSCleanup();
}

// Does nothing while the decode is queued or running; the id then stays asked and its result is
// still stored.
void Textures::dropPrefetched(TextureId id) {
  std::lock_guard lock(decodeMutex_);
  if (auto it = decoded_.find(id); it != decoded_.end()) {
    decoded_.erase(it);
    decodeAsked_.erase(id);
  }
}

bool Textures::takePrefetched(TextureId id, Bitmap& out) const {
  std::unique_lock lock(decodeMutex_);
  if (!decodeAsked_.count(id)) return false;
  // Jobs run in the order asked, so this also waits for those queued ahead of this one.
  decodeCv_.wait(lock, [&] { return stopDecoding_ || decoded_.count(id) > 0; });
  // Forgetting the id lets a later prefetch queue the same texture again.
  decodeAsked_.erase(id);
  auto it = decoded_.find(id);
  if (it == decoded_.end()) return false;
  out = std::move(it->second);
  decoded_.erase(it);
  return !out.empty();
}

bool Textures::load(TextureId id, Bitmap& out) const {
  const Entry* e = entry(id);
  if (!e) return false;
  if (!e->greyOf && !e->path.empty() && takePrefetched(id, out)) return true;
  if (e->greyOf) {
    // Goes one level deep, as the source is never grey itself. It also uses up a prefetch made for
    // the source.
    if (!load(e->greyOf, out)) return false;
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
      std::uint8_t* p = &out.rgba[i];
      // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
      // 1000 = 76, and white stays 255. p[3], the alpha, is untouched.
      auto y = std::uint8_t((299u * p[0] + 587u * p[1] + 114u * p[2] + 500u) / 1000u);
      p[0] = p[1] = p[2] = y;
    }
    return true;
  }
  if (e->path.empty()) {
    out = e->pixels;
    return !out.empty();
  }
  auto bytes = resources_->readBytes(e->path);
  if (!bytes) {
    log::error("Texture \"" + e->path + "\" could not be read");
    return false;
  }
  std::string why;
  if (!decodeImage(*bytes, out, &why)) {
    log::error("Texture \"" + e->path + "\" could not be decoded: " + why);
    return false;
  }
  return true;
}

}  // namespace eng
