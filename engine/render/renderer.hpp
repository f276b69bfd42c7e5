#pragma once
// The drawing backends behind one interface. Every backend turns a DrawList into the same
// prepared frame (sorted, transformed to output pixels, merged into texture runs); the SDL one
// draws it to the window through SDL_RenderGeometry, the offscreen one into a software surface,
// the null one stops there unless a capture is asked.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_types.hpp"
#include "engine/render/textures.hpp"

namespace eng {

// How the frame maps to the output: world -> canvas through the camera, canvas -> output
// pixels through the letterbox.
struct FrameView {
  bool hasCamera = false;
  Vec2 cameraPos;
  float pixelsPerUnit = 64;       // canvas pixels per world unit
  Vec2 canvasSize{1280, 720};
  Rect canvasRect{0, 0, 1280, 720};  // where the canvas lands in the output, in output pixels
  Color background = Color::black();
  bool greyscale = false;         // world items only
};

// The largest rect of the canvas aspect centred in an output of the given size.
Rect letterbox(Vec2 canvasSize, Vec2 outputSize);

// Same layout as SDL_Vertex, so a backend hands the array to SDL as it is.
struct OutVertex {
  float x, y;
  std::uint8_t r, g, b, a;
  float u, v;
};

struct DrawBatch {
  TextureId texture;
  std::uint32_t firstVertex, vertexCount;  // into PreparedFrame::vertices
  std::uint32_t firstIndex, indexCount;    // indices relative to firstVertex
};

struct PreparedFrame {
  std::vector<OutVertex> vertices;
  std::vector<int> indices;
  std::vector<DrawBatch> batches;  // one geometry call each
  std::vector<std::uint32_t> order;  // item indices in drawing order
  void clear();
};

// Sorts, converts colours, applies the grey-scale mode and merges consecutive items that share
// a texture into one batch. World items are left out when there is no camera. Returns the
// number of items kept.
std::size_t prepareFrame(const DrawList& list, const FrameView& view, Textures& textures, PreparedFrame& out);

struct FrameStats {
  std::size_t items = 0;     // drawn
  std::size_t batches = 0;   // geometry calls
  std::size_t vertices = 0;
  std::size_t triangles = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual const char* backendName() const = 0;
  // Output size in pixels (high-DPI pixels for a window).
  virtual Vec2 outputSize() const = 0;

  // Draws a frame to the output.
  virtual void drawFrame(const DrawList& list, const FrameView& view) = 0;
  virtual void present() {}
  // Draws the list into a width x height offscreen image (the view's canvas letterboxed in it).
  virtual bool capture(const DrawList& list, const FrameView& view, int width, int height, Bitmap& out) = 0;
  // Uploads a texture now instead of at its first use (no-op where nothing is uploaded).
  virtual void preload(TextureId) {}
  // Lets go of a texture's decoded copy; its next use decodes it again. True when one was held.
  virtual bool release(TextureId) { return false; }
  // Whether the backend holds the texture decoded, and whether it decodes textures at all
  // (the null backend only when it has captured a frame).
  virtual bool resident(TextureId) const { return false; }
  virtual bool decodes() const { return true; }
  // Bytes of decoded texture the backend holds.
  virtual std::size_t residentBytes() const { return 0; }

  const FrameStats& stats() const { return stats_; }
  const PreparedFrame& lastFrame() const { return frame_; }

 protected:
  void prepare(const DrawList& list, const FrameView& view, Textures& textures);
  FrameStats stats_;
  PreparedFrame frame_;
};

// On the SDL window (SDL_Window*), vsync on; null if no renderer can be made for it.
std::unique_ptr<Renderer> makeSdlRenderer(void* sdlWindow, Textures& textures, bool vsync = true);
// Draws every frame into a software surface of this size (benchmarks, tests of the real path).
std::unique_ptr<Renderer> makeOffscreenRenderer(Textures& textures, int width = 1280, int height = 720);
// Prepares every frame and draws nothing; captures go through a software surface.
std::unique_ptr<Renderer> makeNullRenderer(Textures& textures, Vec2 outputSize = {1280, 720});

}  // namespace eng
