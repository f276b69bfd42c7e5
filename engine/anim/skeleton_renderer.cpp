#include "engine/anim/skeleton_renderer.hpp"

#include <algorithm>
#include <span>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/anim_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"

namespace eng {

SkeletonRenderer::SkeletonRenderer(std::string path) : rigPath(std::move(path)) {}

SkeletonRenderer::SkeletonRenderer(const SkeletonRenderer& o)
    : RendererComponent(o),
      rigPath(o.rigPath),
      initialSkin(o.initialSkin),
      initialAnimation(o.initialAnimation),
      initialLoop(o.initialLoop),
      useUnscaledTime(o.useUnscaledTime) {
  if (o.skeleton_.ready()) setRig(o.skeleton_.dataPtr());
}

SkeletonRenderer::~SkeletonRenderer() {
  if (listed_) liveRigs().remove(this);
}

bool SkeletonRenderer::setRig(const std::string& path) {
  rigPath = path;
  auto data = animAssets().rig(path);
  setRig(data);
  return data != nullptr;
}

void SkeletonRenderer::setRig(std::shared_ptr<const RigData> data) {
  skeleton_ = RigInstance(data);
  track_ = RigTrack(std::move(data));
  initialize();
}

void SkeletonRenderer::initialize() {
  if (!skeleton_.ready()) return;
  const float scale = track_.timeScale;
  track_ = RigTrack(skeleton_.dataPtr());
  track_.timeScale = scale;
  if (!initialSkin.empty()) skeleton_.setSkin(initialSkin);
  skeleton_.setToSetupPose();
  if (!initialAnimation.empty()) track_.setAnimation(initialAnimation, initialLoop);
  track_.apply(skeleton_);
  skeleton_.updateWorld();
}

float SkeletonRenderer::animationDuration(std::string_view name) const {
  if (!skeleton_.ready()) return 0;
  const RigAnimation* a = skeleton_.data().animation(name);
  return a ? a->duration : 0;
}

std::string_view SkeletonRenderer::initialSkinName() const {
  if (!initialSkin.empty()) return initialSkin;
  return skeleton_.ready() ? std::string_view(skeleton_.data().initialSkin) : std::string_view();
}

Vec3 SkeletonRenderer::boneScenePosition(int bone) const {
  if (bone < 0 || bone >= skeleton_.boneCount()) return {};
  const Vec2 p = skeleton_.boneWorldPosition(bone);
  return hasOwner() ? transform().transformPoint({p.x, p.y, 0}) : Vec3{p.x, p.y, 0};
}

void SkeletonRenderer::beginExternalPose() {
  if (!skeleton_.ready()) return;
  if (!posedExternally_) skeleton_.setBonesToSetupPose();
  posedExternally_ = true;
}

namespace {
// Figures are posed this far beyond the edges of the view, so one never shows an old pose.
constexpr float kPoseMargin = 2.0f;

// The main camera's view grown by the margin, worked out once a frame; null without a camera.
const Rect* poseView() {
  struct Cache {
    const Engine* engine = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t frame = ~std::uint64_t(0);
    bool has = false;
    Rect view;
  };
  static Cache c;
  if (!Engine::exists()) return nullptr;
  // Finding the render system is a look-up by type; a crowd asks thousands of times a frame.
  const Engine* engine = &Engine::current();
  const std::uint64_t frame = time().frame();
  if (c.engine != engine || c.generation != RenderSystem::generation() || c.frame != frame) {
    c.engine = engine;
    c.generation = RenderSystem::generation();
    c.frame = frame;
    const RenderSystem* rs = renderSystem();
    const Camera* cam = rs ? rs->mainCamera() : nullptr;
    c.has = cam != nullptr;
    if (cam) {
      const Rect v = cam->viewRect();
      c.view = {v.x - kPoseMargin, v.y - kPoseMargin, v.w + 2 * kPoseMargin, v.h + 2 * kPoseMargin};
    }
  }
  return c.has ? &c.view : nullptr;
}
}  // namespace

bool SkeletonRenderer::farFromView() const {
  if (!poseOnlyNearView || !hasOwner() || !skeleton_.ready()) return false;
  // Asked by the animator and the figure each frame: worked out once.
  const std::uint64_t frame = time().frame();
  if (farFrame_ == frame) return far_;
  const Rect* view = poseView();
  farFrame_ = frame;
  far_ = view && !view->overlaps(bounds());
  return far_;
}

void SkeletonRenderer::update(float dt) {
  if (!skeleton_.ready()) return;
  // Handlers may swap the rig; this keeps the events' data alive until they are delivered.
  auto data = skeleton_.dataPtr();
  pending_.clear();
  const bool far = farFromView();
  // The track's time goes on frame by frame even far away: taken a few frames at once it would
  // add up differently and could hear an event a frame before the same figure in view would.
  // Only the pose is left out.
  track_.update(dt, pending_);
  if (far) {
    posedExternally_ = false;
  } else {
    if (!posedExternally_) skeleton_.setBonesToSetupPose();
    posedExternally_ = false;
    track_.apply(skeleton_);
    skeleton_.updateWorld();
  }
  if (pending_.empty() || !hasOwner()) return;
  auto events = std::move(pending_);
  pending_.clear();
  Ref<GameObject> self(gameObject());
  for (const AnimEvent* e : events) {
    if (onEvent) onEvent(*e);
    if (!self) break;
    if (onEvent)
      self->sendMessage(e->name, e->arg);
    else
      deliverAnimEvent(*self, *e);
  }
}

void SkeletonRenderer::usedTextures(std::vector<TextureId>& out) const {
  if (!skeleton_.ready()) return;
  for (const Skin& skin : skeleton_.data().skins)
    for (const AttachmentMap& slot : skin.bySlot)
      for (const auto& [name, a] : slot)
        if (a && a->sprite.texture) out.push_back(a->sprite.texture);
}

Rect SkeletonRenderer::bounds() const {
  const Rect& b = skeleton_.localBounds();
  if (!hasOwner()) return b;
  // Asked by the far test and by the visibility test in the same frame; the answer only
  // changes with the pose's outline or the transform (an ancestor's included).
  const std::uint64_t version = transform().version();
  if (boundsVersion_ == version && boundsLocal_ == b) return boundsWorld_;
  boundsVersion_ = version;
  boundsLocal_ = b;
  boundsWorld_ = worldBounds(b);
  return boundsWorld_;
}

Rect SkeletonRenderer::worldBounds(const Rect& b) const {
  const Mat4& m = transform().localToWorld();
  const Vec3 c[4] = {m.point({b.x, b.y, 0}), m.point({b.xMax(), b.y, 0}), m.point({b.xMax(), b.yMax(), 0}),
                     m.point({b.x, b.yMax(), 0})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c)
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

void SkeletonRenderer::submit(DrawList& out) {
  if (!enabled || !hasOwner()) return;
  submitWith(out, DrawSpace::World, transform().localToWorld());
}

void SkeletonRenderer::submitCanvas(DrawList& out, const CanvasPlacement& p) {
  const Rect& r = p.rect;
  const float ox = r.x + p.anchor.x * r.w;
  const float oy = p.yDown ? r.y + (1 - p.anchor.y) * r.h : r.y + p.anchor.y * r.h;
  const float sy = p.yDown ? -p.pixelsPerUnit : p.pixelsPerUnit;
  submitWith(out, DrawSpace::Screen, Mat4::trs({ox, oy, 0}, Quat::identity(), {p.pixelsPerUnit, sy, 1}));
}

void SkeletonRenderer::submitWith(DrawList& out, DrawSpace space, const Mat4& m) {
  if (!skeleton_.ready()) return;
  const RigData& data = skeleton_.data();
  const int slots = skeleton_.slotCount();
  // Room for every slot up front; a run of one texture is handed over as it ends.
  verts_.resize(std::size_t(slots) * 4);
  indices_.resize(std::size_t(slots) * 6);
  std::size_t nv = 0, ni = 0;
  TextureId runTexture = 0;
  auto flush = [&] {
    if (nv > 0)
      out.add(space, sortingLayer, orderInLayer, runTexture, std::span<const Vertex>(verts_.data(), nv),
              std::span<const std::uint32_t>(indices_.data(), ni));
    nv = ni = 0;
  };
  // Only the 2D part of the transform matters; reading it once keeps the loop cheap.
  const float ma = m.m[0], mb = m.m[4], mc = m.m[1], md = m.m[5], mx = m.m[12], my = m.m[13];
  for (int i = 0; i < slots; ++i) {
    const RegionAttachment* a = skeleton_.attachment(i);
    if (!a) continue;
    const Color col = skeleton_.color * skeleton_.slotColor(i) * a->color;
    if (col.a <= 0) continue;
    const TextureId tex = a->sprite.texture;
    if (tex != runTexture) {
      flush();
      runTexture = tex;
    }
    const BoneWorld& w = skeleton_.boneWorld(data.slots[std::size_t(i)].bone);
    const Rect& uv = a->sprite.uv;
    const Vec2 uvs[4] = {{uv.x, uv.y + uv.h}, {uv.x + uv.w, uv.y + uv.h}, {uv.x + uv.w, uv.y}, {uv.x, uv.y}};
    const auto base = std::uint32_t(nv);
    Vertex* v = verts_.data() + nv;
    for (int k = 0; k < 4; ++k) {
      const Vec2 s = w.apply(a->corners[k]);
      v[k] = {{ma * s.x + mb * s.y + mx, mc * s.x + md * s.y + my}, col, uvs[k]};
    }
    nv += 4;
    std::uint32_t* ix = indices_.data() + ni;
    ix[0] = base, ix[1] = base + 1, ix[2] = base + 2, ix[3] = base, ix[4] = base + 2, ix[5] = base + 3;
    ni += 6;
  }
  flush();
}

void SkeletonRenderer::onAttach() {
  if (!skeleton_.ready() && !rigPath.empty()) setRig(rigPath);
}

void SkeletonRenderer::onActiveChanged(bool active) {
  // The base lists the figure with the render system; without it a rig is posed but never drawn.
  RendererComponent::onActiveChanged(active);
  if (active && !listed_) liveRigs().add(this);
  if (!active && listed_) liveRigs().remove(this);
  listed_ = active;
}

void SkeletonRenderer::onDetach() {
  RendererComponent::onDetach();
  if (listed_) liveRigs().remove(this);
  listed_ = false;
}

}  // namespace eng
