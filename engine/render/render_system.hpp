#pragma once
// Drawing in the frame loop: keeps the list of live renderers and cameras, advances particles
// (animate), sets renderer visibility against the main camera (visibility), and submits,
// sorts, batches and presents the frame (render). Reached as engine.system<RenderSystem>()
// or renderSystem().
//
// A frame's DrawList is open from the start of the frame until render(): UI and debug drawing
// may add Screen items to drawList() at any point before, or register a screen layer that
// render() calls after the world is submitted. The list is kept until the next frame starts,
// so a screenshot between frames draws exactly what was last shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_types.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text.hpp"
#include "engine/render/textures.hpp"

namespace eng {

class RenderSystem final : public System {
 public:
  // headless: the null backend; otherwise the SDL backend on the platform's window (the null
  // one when there is no window).
  RenderSystem(Engine& engine, bool headless);
  ~RenderSystem() override;
  const char* name() const override { return "render"; }
  // Changes whenever a render system is made or destroyed, so that a per-frame cache of
  // renderSystem() can tell it is stale.
  static std::uint64_t generation();

  Textures& textures() { return *textures_; }
  Atlases& atlases() { return *atlases_; }
  Text& text() { return *text_; }
  Renderer& renderer() { return *renderer_; }
  void setRenderer(std::unique_ptr<Renderer> r);
  Camera* mainCamera() const;

  // This frame's list, for Screen items from the UI (or anything drawn for one frame).
  DrawList& drawList() { return list_; }
  // Called in render() after the world, in the order added; returns a handle for removal.
  int addScreenLayer(std::function<void(DrawList&)> fn);
  void removeScreenLayer(int handle);

  // The whole world in grey (the death screen); also on while the main camera asks for it.
  void setGreyscale(bool on) { greyscale_ = on; }
  bool greyscale() const;

  // Letterboxed to 16:9 (the default), or the canvas widened to the window's shape.
  void setLetterbox(bool on) { letterbox_ = on; }
  bool letterbox() const { return letterbox_; }
  // Canvas size in reference pixels: 1280x720 letterboxed, 720 high otherwise.
  Vec2 canvasSize() const;
  // Where the canvas is in the window, in window coordinates (pointer units).
  Rect canvasInWindow() const;
  Vec2 windowToCanvas(Vec2 window) const;
  Vec2 canvasToWindow(Vec2 canvas) const;

  // Draws the last frame into an offscreen image (1280x720 unless asked) and writes a PNG.
  // Returns an error text, empty on success.
  std::string screenshot(const std::string& filePath, int width = 1280, int height = 720);
  bool capture(Bitmap& out, int width = 1280, int height = 720);

  const FrameStats& stats() const { return renderer_->stats(); }
  // Lets go of the decoded pictures nothing active can draw: image files no listed renderer
  // uses and the last frame did not draw (a later use decodes them again). Returns how many
  // decoded copies went.
  std::size_t releaseUnusedTextures();
  std::size_t residentTextureBytes() const { return renderer_->residentBytes(); }
  // Starts decoding, off the frame's thread, the pictures the renderers under root use that
  // are not decoded yet (a piece of level just built, before it comes into view).
  void prefetchTextures(GameObject& root);
  std::size_t rendererCount() const { return listedCount_; }
  std::size_t cameraCount() const { return cameras_.size(); }
  // The view the last frame was drawn with.
  FrameView frameView() const;

  void beginFrame() override;
  void animate(float dt) override;
  void visibility() override;
  void render() override;
  void endFrame() override;

  // The render list, kept by the components themselves.
  void list(RendererComponent& r);
  void unlist(RendererComponent& r);
  void listCamera(Camera& c);
  void unlistCamera(Camera& c);

 private:
  void submitWorld();
  void compact();
  Engine& engine_;
  std::unique_ptr<Textures> textures_;
  std::unique_ptr<Atlases> atlases_;
  std::unique_ptr<Text> text_;
  std::unique_ptr<Renderer> renderer_;
  DrawList list_;
  std::vector<RendererComponent*> renderers_;  // in listing order; nullptr where one left
  std::vector<Ref<RendererComponent>> snapshot_;
  std::size_t listedCount_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<std::pair<int, std::function<void(DrawList&)>>> layers_;
  int nextLayer_ = 1;
  bool greyscale_ = false;
  bool letterbox_ = true;
  bool frameOpen_ = false;
};

// The current engine's render system, or null when drawing is not installed.
RenderSystem* renderSystem();

}  // namespace eng
