/*
 * Owns the textures, atlases, text and drawing backend, and turns the listed renderers into a
 * frame. A frame clears the draw list, advances the renderers and tests them against the main
 * camera; rendering then collects the visible ones, adds the screen layers and hands the list to
 * the backend. Renderers and cameras are held by plain pointer, so their listed_ flags must stay
 * in step with the lists here. An unlisted renderer leaves a null slot, which keeps indices steady
 * for loops in progress until the list is compacted at the end of the frame.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/platform.hpp"

namespace eng {

RenderSystem* renderSystem() { return Engine::exists() ? Engine::current().system<RenderSystem>() : nullptr; }

namespace {
// Goes up both when a system is made and when one is destroyed, so a changed value tells a holder
// of cached render data that it may belong to another system.
std::uint64_t g_renderSystemGeneration = 0;
}  // namespace

std::uint64_t RenderSystem::generation() { return g_renderSystemGeneration; }

RenderSystem::RenderSystem(Engine& engine, bool headless) : engine_(engine) {
  ++g_renderSystemGeneration;
  // Textures come first because the atlases, the text and the backend are built on them.
  textures_ = std::make_unique<Textures>(engine.resources());
  atlases_ = std::make_unique<Atlases>(*textures_);
  text_ = std::make_unique<Text>(*textures_);
  Platform& p = engine.platform();
  if (!headless && p.hasWindow()) renderer_ = makeSdlRenderer(p.nativeWindow(), *textures_, true);
  // Also the fallback when the window renderer could not be made. Later code uses renderer_
  // without a check, which is why setRenderer ignores null.
  if (!renderer_) renderer_ = makeNullRenderer(*textures_);
  // The listener looks up renderer_ at each call, so a backend put in later by setRenderer
  // receives the pages read after that.
  atlases_->setPageListener([this](TextureId id) { renderer_->preload(id); });
}

RenderSystem::~RenderSystem() {
  ++g_renderSystemGeneration;
  // Components outliving the system must not reach back into it.
  for (auto* r : renderers_)
    if (r) r->listed_ = false;
  for (auto* c : cameras_) c->listed_ = false;
}

void RenderSystem::setRenderer(std::unique_ptr<Renderer> r) {
  if (r) renderer_ = std::move(r);
}

// Cameras stand in the order they were listed, so the earliest wins among several tagged ones, or
// when none is tagged.
Camera* RenderSystem::mainCamera() const {
  for (auto* c : cameras_)
    if (c->gameObject().compareTag("MainCamera")) return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

int RenderSystem::addScreenLayer(std::function<void(DrawList&)> fn) {
  int h = nextLayer_++;
  layers_.emplace_back(h, std::move(fn));
  return h;
}

void RenderSystem::removeScreenLayer(int handle) {
  layers_.erase(std::remove_if(layers_.begin(), layers_.end(), [&](auto& l) { return l.first == handle; }),
                layers_.end());
}

bool RenderSystem::greyscale() const {
  if (greyscale_) return true;
  Camera* c = mainCamera();
  return c && c->greyscale;
}

// The platform reports the window size each frame (the headless one a fixed or injected one),
// in the same units as the pointers.
Vec2 RenderSystem::canvasSize() const {
  if (letterbox_) return {1280, 720};
  Vec2 w = engine_.input().windowSize();
  if (w.x <= 0 || w.y <= 0) return {1280, 720};
  // The height stays 720 and the width follows the window: 1920x800 gives 720 * 2.4 = 1728.
  return {std::round(720.f * w.x / w.y), 720};
}

Rect RenderSystem::canvasInWindow() const {
  return eng::letterbox(canvasSize(), engine_.input().windowSize());
}

Vec2 RenderSystem::windowToCanvas(Vec2 p) const {
  Rect r = canvasInWindow();
  Vec2 c = canvasSize();
  if (r.w <= 0 || r.h <= 0) return p;
  // With the canvas drawn at x = 100 and 640 wide, window x 420 becomes (420 - 100) * 1280 / 640 =
  // 640, the middle.
  return {(p.x - r.x) * c.x / r.w, (p.y - r.y) * c.y / r.h};
}

Vec2 RenderSystem::canvasToWindow(Vec2 p) const {
  Rect r = canvasInWindow();
  Vec2 c = canvasSize();
  if (c.x <= 0 || c.y <= 0) return p;
  return {r.x + p.x * r.w / c.x, r.y + p.y * r.h / c.y};
}

FrameView RenderSystem::frameView() const {
  FrameView v;
  v.canvasSize = canvasSize();
  // Fitted to the backend's output size, not the window size that pointers use, since the two can
  // differ on a high-density display.
  v.canvasRect = eng::letterbox(v.canvasSize, renderer_->outputSize());
  if (Camera* c = mainCamera()) {
    v.hasCamera = true;
    v.cameraPos = c->position();
    v.pixelsPerUnit = c->canvasPixelsPerUnit();
    v.background = c->background;
  }
  v.greyscale = greyscale();
  return v;
}

// ---------------------------------------------------------------- lists

void RenderSystem::list(RendererComponent& r) {
  if (r.listed_) return;
  r.listed_ = true;
  r.listIndex_ = renderers_.size();
  renderers_.push_back(&r);
  ++listedCount_;
}

void RenderSystem::unlist(RendererComponent& r) {
  if (!r.listed_) return;
  r.listed_ = false;
  // Erasing here would shift the later entries, making their listIndex_ wrong and causing a loop
  // in progress to skip one.
  if (r.listIndex_ < renderers_.size() && renderers_[r.listIndex_] == &r) renderers_[r.listIndex_] = nullptr;
  --listedCount_;
}

void RenderSystem::compact() {
  // Waits until at least 64 slots are empty and they make up a quarter of the list: 1000 slots
  // need 250 empty ones. This moves entries, so it must not run while the list is being walked.
  if (renderers_.size() - listedCount_ < 64 || renderers_.size() - listedCount_ < renderers_.size() / 4) return;
  std::size_t w = 0;
  for (std::size_t i = 0; i < renderers_.size(); ++i)
    if (RendererComponent* r = renderers_[i]) {
      r->listIndex_ = w;
      renderers_[w++] = r;
    }
  renderers_.resize(w);
}

void RenderSystem::listCamera(Camera& c) {
  if (c.listed_) return;
  c.listed_ = true;
  cameras_.push_back(&c);
}

void RenderSystem::unlistCamera(Camera& c) {
  if (!c.listed_) return;
  c.listed_ = false;
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
}

// ---------------------------------------------------------------- frame

void RenderSystem::beginFrame() {
  list_.clear();
  // Tells render that the list is already cleared, so items added between the two calls are kept.
  frameOpen_ = true;
  FrameView v = frameView();
  // Output pixels per canvas pixel: a 1280 canvas shown 1920 wide gives 1.5, so glyphs are
  // rasterised at the size they appear.
  text_->setRasterScale(v.canvasSize.x > 0 ? v.canvasRect.w / v.canvasSize.x : 1.f);
}

// The size is read again on each turn, so a renderer listed by a tick is itself ticked in the same
// pass.
void RenderSystem::animate(float dt) {
  // By index: a tick may list or unlist renderers (an effect that switches something on).
  for (std::size_t i = 0; i < renderers_.size(); ++i)
    if (RendererComponent* r = renderers_[i]) r->tick(dt);
}

void RenderSystem::visibility() {
  Camera* cam = mainCamera();
  const Rect view = cam ? cam->viewRect() : Rect{};
  // The hooks may switch objects on and off, or destroy them: from the first change on (the
  // first call that can reach a hook) the rest is walked from handles. Until then nothing can
  // have moved in the list, and a crowd's thousands of figures cost no handle each frame.
  snapshot_.clear();
  // Fixed before any hook runs: renderers listed by a hook wait for the next pass.
  const std::size_t n = renderers_.size();
  std::size_t i = 0;
  for (; i < n; ++i) {
    RendererComponent* r = renderers_[i];
    if (!r) continue;
    const bool v = cam && r->enabled && view.overlaps(r->bounds());
    if (v == r->visible_) continue;
    // Handles to all later renderers are taken before the first hook runs, because that hook may
    // destroy any of them.
    for (std::size_t k = i + 1; k < n; ++k)
      if (renderers_[k]) snapshot_.emplace_back(renderers_[k]);
    r->setVisible(v);
    break;
  }
  if (i == n) return;
  for (auto& ref : snapshot_) {
    RendererComponent* r = ref.get();
    // A renderer unlisted by an earlier hook was already told it is hidden; testing it again could
    // mark it visible while it is off the list.
    if (!r || !r->listed_) continue;
    r->setVisible(cam && r->enabled && view.overlaps(r->bounds()));
  }
}

void RenderSystem::submitWorld() {
  for (std::size_t i = 0; i < renderers_.size(); ++i) {
    RendererComponent* r = renderers_[i];
    if (r && r->enabled && r->visible_) r->submit(list_);
  }
}

void RenderSystem::render() {
  // Without a beginFrame the previous frame's items are still here and would be drawn a second
  // time.
  if (!frameOpen_) list_.clear();
  frameOpen_ = false;
  submitWorld();
  for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i].second(list_);
  renderer_->drawFrame(list_, frameView());
  renderer_->present();
}

void RenderSystem::endFrame() { compact(); }

void RenderSystem::prefetchTextures(GameObject& root) {
  if (!renderer_->decodes()) return;
  std::vector<TextureId> used;
  root.walk([&](GameObject& g) {
    for (const auto& c : g.components())
      if (auto* r = dynamic_cast<RendererComponent*>(c.get())) r->usedTextures(used);
  });
  // Sorting brings equal ids together, as unique drops only neighbours.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  for (TextureId id : used)
    if (!renderer_->resident(id)) textures_->prefetch(id);
}

std::size_t RenderSystem::releaseUnusedTextures() {
  std::vector<TextureId> used;
  for (auto* r : renderers_)
    if (r) r->usedTextures(used);
  // The list still holds the last frame, which capture can draw again, so its textures count as
  // used.
  for (const auto& item : list_.items()) used.push_back(item.texture);
  // Ids start at 1 and 0 means no texture, hence the extra slot.
  std::vector<bool> keep(textures_->count() + 1, false);
  for (TextureId id : used)
    if (id < keep.size()) keep[id] = true;
  std::size_t released = 0;
  for (TextureId id = 1; id <= textures_->count(); ++id)
    if (!keep[id]) textures_->dropPrefetched(id);
  for (TextureId id = 1; id <= textures_->count(); ++id) {
    const Textures::Entry* e = textures_->entry(id);
    // Run-time pixels (glyphs, the checker) have no file to come back from.
    const TextureId source = e->greyOf ? e->greyOf : id;
    // A grey copy follows its source: it stays while the source is in use, and goes only if the
    // source has a file to be read from again.
    if (keep[id] || keep[source] || textures_->entry(source)->path.empty()) continue;
    if (renderer_->release(id)) ++released;
  }
  return released;
}

// ---------------------------------------------------------------- capture

bool RenderSystem::capture(Bitmap& out, int width, int height) {
  // Draws the items collected last, but with the view worked out now, so a camera moved since then
  // shifts the picture.
  return renderer_->capture(list_, frameView(), width, height, out);
}

// Returns an empty string on success, otherwise the reason as a message.
std::string RenderSystem::screenshot(const std::string& path, int width, int height) {
  Bitmap img;
  if (!capture(img, width, height)) return "the frame could not be drawn offscreen";
  std::string why;
  if (!savePngFile(path, img, &why)) return "could not write \"" + path + "\": " + why;
  log::info("Screenshot written to \"" + path + "\"");
  return {};
}

}  // namespace eng
