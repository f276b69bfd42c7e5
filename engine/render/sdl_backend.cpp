// The SDL_Renderer backends: on a window (hardware, vsync), on a software surface (offscreen
// drawing and every capture without a window), and the null backend that only prepares.
#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_geometry.hpp"

namespace eng {

// Device::draw hands OutVertex arrays to SDL through a reinterpret_cast, so a change to either
// layout has to stop the build here.
static_assert(sizeof(OutVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(OutVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(OutVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(OutVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

// A decoded page leaves behind, once uploaded, the blocks it was read and converted in. The C
// library keeps such freed blocks for later use rather than handing them back, so every page
// decoded would leave its size counted against the game for good; handing them back costs far
// less than the decode did.
constexpr std::size_t kBigPicture = std::size_t(1) << 20;
// Called only for pictures of at least kBigPicture bytes, which a 512x512 RGBA image just reaches
// (512 * 512 * 4 = 1048576). Without glibc it does nothing.
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// One SDL_Renderer and the textures uploaded to it.
class Device {
 public:
  // With owned set, the device destroys the renderer in its destructor. The textures are held by
  // reference and must outlive the device.
  Device(SDL_Renderer* r, Textures& t, bool owned) : r_(r), textures_(t), owned_(owned) {
    SDL_RendererInfo info{};
    software_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  ~Device() {
    // Textures go before the renderer, because SDL_DestroyRenderer frees the textures that belong
    // to it and their handles would be dangling afterwards.
    for (auto& c : cache_)
      if (c.tex) SDL_DestroyTexture(c.tex);
    if (owned_ && r_) SDL_DestroyRenderer(r_);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  SDL_Renderer* sdl() const { return r_; }

  // Returns the uploaded texture, loading it on first use or when the entry's version has moved
  // on. The result can be null, and a batch drawn with null shows plain vertex colours.
  SDL_Texture* texture(TextureId id) {
    const Textures::Entry* e = textures_.entry(id);
    if (!e) return nullptr;
    if (cache_.size() < id) cache_.resize(id);
    // Slots are id - 1, so id 3 needs a cache of at least three entries.
    Cached& c = cache_[id - 1];
    if (c.version == e->version) return c.tex;
    // The version is noted before loading, so a picture that fails to load is not tried again on
    // each draw, only once its version changes. Until then the earlier upload, if there is one,
    // stays in use.
    c.version = e->version;
    Bitmap pixels;
    if (!textures_.load(id, pixels)) return c.tex;
    if (c.tex) {
      int w = 0, h = 0;
      SDL_QueryTexture(c.tex, nullptr, nullptr, &w, &h);
      // An SDL texture cannot change size. New pixels of the same size go into the existing
      // texture; any other size needs a new one.
      if (w != pixels.width || h != pixels.height) {
        SDL_DestroyTexture(c.tex);
        c.tex = nullptr;
      }
    }
    if (!c.tex) {
      c.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
      if (!c.tex) {
        log::error(std::string("A texture could not be made: ") + SDL_GetError());
        return nullptr;
      }
      SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(c.tex, e->nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(c.tex, nullptr, pixels.rgba.data(), pixels.width * 4);
    c.bytes = pixels.rgba.size();
    if (c.bytes >= kBigPicture) {
      // The pixel buffer has to be freed before the trim, or its block would still be in use and
      // could not be handed back.
      pixels = Bitmap();
      returnFreedMemory();
    }
    return c.tex;
  }

  // Clears the whole slot, version included: with the version kept, texture() would take the null
  // handle for current and never load the picture again.
  bool release(TextureId id) {
    if (id == 0 || id > cache_.size()) return false;
    Cached& c = cache_[id - 1];
    const bool held = c.tex != nullptr;
    const bool big = c.bytes >= kBigPicture;
    if (held) SDL_DestroyTexture(c.tex);
    c = Cached{};
    if (held && big) returnFreedMemory();
    return held;
  }
  // A texture uploaded from an older version does not count, since its next use loads it again.
  bool resident(TextureId id) const {
    const Textures::Entry* e = textures_.entry(id);
    return e && id <= cache_.size() && cache_[id - 1].tex && cache_[id - 1].version == e->version;
  }
  std::size_t residentBytes() const {
    std::size_t n = 0;
    for (const Cached& c : cache_) n += c.bytes;
    return n;
  }

  // Paints black over the whole output, then the background over the canvas, then the batches in
  // order. The view must be the one the frame was prepared with, as the vertices are already in
  // output pixels.
  void draw(const PreparedFrame& f, const FrameView& view, Vec2 output) {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    SDL_Rect clip{int(view.canvasRect.x), int(view.canvasRect.y), int(view.canvasRect.w + 0.5f),
                  int(view.canvasRect.h + 0.5f)};
    // A 1000x562.5 canvas at y = 218 in a 1000x1000 output gives a clip of 1000x563, so bars is
    // true. The clip keeps items that reach past the canvas edge out of the black bars.
    bool bars = clip.x > 0 || clip.y > 0 || clip.w < int(output.x) || clip.h < int(output.y);
    if (bars) SDL_RenderSetClipRect(r_, &clip);
    Color bg = view.greyscale ? greyOf(view.background) : view.background;
    SDL_SetRenderDrawColor(r_, Uint8(clamp01(bg.r) * 255 + 0.5f), Uint8(clamp01(bg.g) * 255 + 0.5f),
                           Uint8(clamp01(bg.b) * 255 + 0.5f), 255);
    // SDL_RenderClear ignores the clip rect, so the background is a filled rectangle; clearing
    // with its colour would paint the bars too.
    SDL_RenderFillRect(r_, &clip);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    const auto* v = reinterpret_cast<const SDL_Vertex*>(f.vertices.data());
    for (const DrawBatch& b : f.batches) {
      SDL_Texture* tex = b.texture ? texture(b.texture) : nullptr;
      int failed = 0;
      if (software_) {
        Vec2 size;
        int w = 0, h = 0;
        if (tex && SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) == 0) size = {float(w), float(h)};
        // The reshaped batch goes into two member vectors, so the prepared frame stays as it was.
        // Both are passed whole below, without the batch's offsets.
        software_geometry::fit(f.vertices.data() + b.firstVertex, b.vertexCount, f.indices.data() + b.firstIndex,
                               b.indexCount, size, output, fitVertices_, fitIndices_);
        failed = SDL_RenderGeometry(r_, tex, reinterpret_cast<const SDL_Vertex*>(fitVertices_.data()),
                                    int(fitVertices_.size()), fitIndices_.data(), int(fitIndices_.size()));
      } else {
        // The vertex pointer is moved to the batch's first vertex because the indices are relative
        // to it.
        failed = SDL_RenderGeometry(r_, tex, v + b.firstVertex, int(b.vertexCount), f.indices.data() + b.firstIndex,
                                    int(b.indexCount));
      }
      // Logged once per device, as a failing driver would otherwise write a line for every batch
      // of every frame. The remaining batches are still tried.
      if (failed != 0 && !warned_) {
        warned_ = true;
        log::error(std::string("Drawing failed: ") + SDL_GetError());
      }
    }
    if (bars) SDL_RenderSetClipRect(r_, nullptr);
  }

 private:
  // One slot per texture id. The bytes are those of the decoded pixels last uploaded, which
  // residentBytes() adds up.
  struct Cached {
    SDL_Texture* tex = nullptr;
    std::uint32_t version = 0;
    std::size_t bytes = 0;
  };
  SDL_Renderer* r_;
  Textures& textures_;
  bool owned_;
  bool warned_ = false;
  // SDL's software rasteriser needs its geometry reshaped (see software_geometry.hpp).
  bool software_ = false;
  std::vector<OutVertex> fitVertices_;
  std::vector<int> fitIndices_;
  std::vector<Cached> cache_;
};

// A software renderer drawing into a surface of its own.
class SoftwareTarget {
 public:
  // On failure device_ stays null, which ok() reports. If only the renderer failed, the surface
  // remains and width() and height() still give its size.
  SoftwareTarget(Textures& t, int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
      log::error(std::string("An offscreen image could not be made: ") + SDL_GetError());
      return;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
    if (!r) {
      log::error(std::string("The offscreen renderer could not start: ") + SDL_GetError());
      return;
    }
    device_ = std::make_unique<Device>(r, t, true);
  }
  ~SoftwareTarget() {
    // The renderer draws into the surface, so it must go first. Members are destroyed only after
    // this body, by which time the surface would already be freed.
    device_.reset();
    if (surface_) SDL_FreeSurface(surface_);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  bool ok() const { return device_ != nullptr; }
  bool release(TextureId id) { return device_ && device_->release(id); }
  bool resident(TextureId id) const { return device_ && device_->resident(id); }
  std::size_t residentBytes() const { return device_ ? device_->residentBytes() : 0; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }

  // Needs ok(), since device_ is used unchecked. SDL may queue drawing commands; the flush carries
  // them out, so the surface holds the frame on return.
  void draw(const PreparedFrame& f, const FrameView& view) {
    device_->draw(f, view, {float(width()), float(height())});
    SDL_RenderFlush(device_->sdl());
  }
  bool read(Bitmap& out) {
    // Every pixel is read over: a caller capturing each frame keeps its one buffer.
    if (out.width != width() || out.height != height() || out.rgba.size() != std::size_t(width()) * std::size_t(height()) * 4)
      out = Bitmap(width(), height());
    return SDL_RenderReadPixels(device_->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width() * 4) == 0;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<Device> device_;
};

// Only canvasRect changes, so the same canvas content appears at another scale: a 1280x720 canvas
// in a 640x360 output is drawn at half size.
FrameView forOutput(const FrameView& view, int w, int h) {
  FrameView v = view;
  v.canvasRect = letterbox(view.canvasSize, {float(w), float(h)});
  return v;
}

// Captures through a software surface kept for the next capture of the same size.
bool softwareCapture(std::unique_ptr<SoftwareTarget>& target, Textures& textures, const DrawList& list,
                     const FrameView& view, int w, int h, Bitmap& out) {
  if (w <= 0 || h <= 0) return false;
  // A target of another size is replaced along with its uploaded textures, so captures that
  // alternate between sizes decode their pictures again each time.
  if (!target || target->width() != w || target->height() != h)
    target = std::make_unique<SoftwareTarget>(textures, w, h);
  if (!target->ok()) return false;
  // A frame of its own leaves the renderer's lastFrame() and stats() describing what was last
  // drawn to the output.
  PreparedFrame f;
  FrameView v = forOutput(view, w, h);
  prepareFrame(list, v, textures, f);
  target->draw(f, v);
  return target->read(out);
}

class SdlRenderer final : public Renderer {
 public:
  SdlRenderer(Textures& t, SDL_Renderer* r, bool vsynced) : textures_(t), device_(r, t, true), vsynced_(vsynced) {}
  const char* backendName() const override { return "sdl"; }

  Vec2 outputSize() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(device_.sdl(), &w, &h);
    return {float(w), float(h)};
  }

  // Uses the view's canvasRect as given, unlike capture(), so the caller must have fitted it to
  // outputSize().
  void drawFrame(const DrawList& list, const FrameView& view) override {
    prepare(list, view, textures_);
    device_.draw(frame_, view, outputSize());
  }
  void present() override {
    SDL_RenderPresent(device_.sdl());
    if (vsynced_) return;
    // Without vsync nothing paces the loop: hold it near 60 frames a second instead of
    // spinning a core.
    const Uint64 now = SDL_GetPerformanceCounter(), freq = SDL_GetPerformanceFrequency();
    const Uint64 frame = freq / 60;
    // At a million ticks a second a frame is 16666 ticks; if 4000 have passed, the wait is 12666 *
    // 1000 / 1000000 = 12 ms, rounded down. The first call finds last_ at 0 and does not wait.
    if (last_ && now - last_ < frame) SDL_Delay(Uint32((frame - (now - last_)) * 1000 / freq));
    // Read again after the delay, so that the time slept is not counted as part of the next frame.
    last_ = SDL_GetPerformanceCounter();
  }
  void preload(TextureId id) override { device_.texture(id); }
  bool release(TextureId id) override {
    // Released on its own line first: inside the || expression, a copy freed in the fallback would
    // skip the window's copy.
    const bool a = device_.release(id);
    return (fallback_ && fallback_->release(id)) || a;
  }
  std::size_t residentBytes() const override {
    return device_.residentBytes() + (fallback_ ? fallback_->residentBytes() : 0);
  }
  // Copies held by the capture fallback do not count, because drawing to the window cannot use
  // them.
  bool resident(TextureId id) const override { return device_.resident(id); }

  bool capture(const DrawList& list, const FrameView& view, int w, int h, Bitmap& out) override {
    if (w <= 0 || h <= 0) return false;
    SDL_Renderer* r = device_.sdl();
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target || SDL_SetRenderTarget(r, target) != 0) {
      if (target) SDL_DestroyTexture(target);
      // No render targets on this driver: the software path draws the same frame.
      return softwareCapture(fallback_, textures_, list, view, w, h, out);
    }
    // Prepared afresh for the capture size, as frame_ holds vertices in window pixels.
    PreparedFrame f;
    FrameView v = forOutput(view, w, h);
    prepareFrame(list, v, textures_, f);
    device_.draw(f, v, {float(w), float(h)});
    out = Bitmap(w, h);
    // SDL reads from the current render target, so this has to come before the target is set back
    // to the window.
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return ok;
  }

 private:
  Textures& textures_;
  Device device_;
  bool vsynced_;
  Uint64 last_ = 0;
  std::unique_ptr<SoftwareTarget> fallback_;
};

class OffscreenRenderer final : public Renderer {
 public:
  // The frame target and the capture target each keep their own uploads. A picture used by both is
  // decoded twice and counted twice in residentBytes().
  OffscreenRenderer(Textures& t, int w, int h) : textures_(t), target_(std::make_unique<SoftwareTarget>(t, w, h)) {}
  const char* backendName() const override { return "offscreen"; }
  Vec2 outputSize() const override { return {float(target_->width()), float(target_->height())}; }
  void drawFrame(const DrawList& list, const FrameView& view) override {
    prepare(list, view, textures_);
    // Preparation comes first and does not depend on the target, so the statistics are filled in
    // even when the surface could not be made.
    if (target_->ok()) target_->draw(frame_, view);
  }
  bool capture(const DrawList& list, const FrameView& view, int w, int h, Bitmap& out) override {
    return softwareCapture(capture_, textures_, list, view, w, h, out);
  }
  bool release(TextureId id) override {
    const bool a = target_->release(id);
    return (capture_ && capture_->release(id)) || a;
  }
  std::size_t residentBytes() const override {
    return target_->residentBytes() + (capture_ ? capture_->residentBytes() : 0);
  }
  bool resident(TextureId id) const override { return target_->resident(id); }

 private:
  Textures& textures_;
  std::unique_ptr<SoftwareTarget> target_;
  std::unique_ptr<SoftwareTarget> capture_;
};

class NullRenderer final : public Renderer {
 public:
  NullRenderer(Textures& t, Vec2 size) : textures_(t), size_(size) {}
  const char* backendName() const override { return "null"; }
  Vec2 outputSize() const override { return size_; }
  void drawFrame(const DrawList& list, const FrameView& view) override { prepare(list, view, textures_); }
  bool capture(const DrawList& list, const FrameView& view, int w, int h, Bitmap& out) override {
    return softwareCapture(capture_, textures_, list, view, w, h, out);
  }
  bool release(TextureId id) override { return capture_ && capture_->release(id); }
  std::size_t residentBytes() const override { return capture_ ? capture_->residentBytes() : 0; }
  bool resident(TextureId id) const override { return capture_ && capture_->resident(id); }
  // Becomes true with the first capture of a positive size, which creates capture_; until then
  // nothing is decoded.
  bool decodes() const override { return capture_ != nullptr; }

 private:
  Textures& textures_;
  Vec2 size_;
  std::unique_ptr<SoftwareTarget> capture_;
};

}  // namespace

// Tries an accelerated renderer first, then SDL's software one, and returns null only when there
// is no window or both fail. The returned object owns the SDL renderer but not the window.
std::unique_ptr<Renderer> makeSdlRenderer(void* sdlWindow, Textures& textures, bool vsync) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window) return nullptr;
  // Render target support is asked for because capture() draws into a target texture.
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) {
    log::warn(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    log::error(std::string("No renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  bool vsynced = false;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    log::info(std::string("Drawing with ") + (info.name ? info.name : "?"));
    // Takes what SDL reports rather than what was asked: the software fallback does not request
    // vsync, and present() must pace the loop itself when it is off.
    vsynced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  return std::make_unique<SdlRenderer>(textures, r, vsynced);
}

// Never null: if the surface cannot be made, the renderer still prepares frames but draws nothing,
// and its outputSize() is 0x0.
std::unique_ptr<Renderer> makeOffscreenRenderer(Textures& textures, int width, int height) {
  return std::make_unique<OffscreenRenderer>(textures, width, height);
}

std::unique_ptr<Renderer> makeNullRenderer(Textures& textures, Vec2 outputSize) {
  return std::make_unique<NullRenderer>(textures, outputSize);
}

}  // namespace eng
