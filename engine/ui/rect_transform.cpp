/*
 * Works out where rectangles sit from anchors, pivot, offset and size, and maps canvases to
 * pixels. Sizes are computed on demand up the parent chain, ending at a canvas, whose size is
 * shared by all canvases. Setters follow one order: absorb() takes over moves made directly on the
 * transform, the fields change, then write() stores the new position and remembers it. A write
 * touches only its own object, so children follow a changed parent at their next sync() or setter.
 */
#include "engine/ui/rect_transform.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace eng {
namespace {

// Every canvas ever attached in this process; dead ones drop out as they are met.
std::vector<Ref<Canvas>>& registry() {
  static std::vector<Ref<Canvas>> r;
  return r;
}
std::uint64_t g_canvasSeq = 0;
Vec2 g_canvasSize = Canvas::kReferenceSize;

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

Vec2 Canvas::size() { return g_canvasSize; }
// A zero or negative side brings back the whole reference size.
void Canvas::setSize(Vec2 s) { g_canvasSize = (s.x > 0 && s.y > 0) ? s : kReferenceSize; }

// Local space has its origin at the centre with y up; pixels start at the top left with y down. On
// an 800 by 600 canvas, (100, 50) becomes (500, 250).
Mat4 Canvas::localToPixels() {
  Vec2 half = size() * 0.5f;
  return Mat4::trs({half.x, half.y, 0}, Quat::identity(), {1, -1, 1});
}

void Canvas::onAttach() {
  seq_ = ++g_canvasSeq;
  auto& r = registry();
  r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Canvas>& c) { return !c; }), r.end());
  r.emplace_back(this);
}

std::vector<Canvas*> canvasesOf(const World& world) {
  std::vector<Canvas*> out;
  for (auto& ref : registry())
    if (Canvas* c = ref.get())
      if (c->hasOwner() && &c->gameObject().world() == &world && !c->gameObject().isTemplate() &&
          !c->gameObject().pendingDestroy())
        out.push_back(c);
  // Lower sortOrder comes first, and equal ones go by the number given at attach.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->creationSeq() < b->creationSeq();
  });
  return out;
}

Canvas* canvasOf(const GameObject& go) {
  for (const GameObject* g = &go; g; g = g->parent())
    if (auto* c = g->get<Canvas>()) return c;
  return nullptr;
}

Rect localRectOf(const GameObject& go) {
  // Tested before RectTransform, so a canvas object takes the canvas size even if it has both.
  if (go.get<Canvas>()) return Canvas::localRect();
  if (auto* rt = go.get<RectTransform>()) return rt->rect();
  if (!go.parent()) return {};
  // A plain object borrows its parent's rectangle, shifted into its own space: a left edge at -400
  // seen from an object at x = 50 is -450.
  Rect r = localRectOf(*go.parent());
  Vec3 lp = go.transform().localPosition();
  r.x -= lp.x;
  r.y -= lp.y;
  return r;
}

Mat4 toCanvasMatrix(const GameObject& go) {
  Canvas* c = canvasOf(go);
  if (!c) return go.transform().localToWorld();
  Mat4 centre = Canvas::localToPixels();
  if (&c->gameObject() == &go) return centre;
  // Going through the canvas's inverse makes the place of the canvas object in the world
  // irrelevant.
  return centre * c->gameObject().transform().worldToLocal() * go.transform().localToWorld();
}

// ---- RectTransform ----

namespace {

Rect parentRect(const RectTransform& rt) {
  const GameObject& go = rt.gameObject();
  return go.parent() ? localRectOf(*go.parent()) : Rect{};
}

}  // namespace

Vec2 RectTransform::anchoredPosition() const {
  if (!hasOwner() || !hasWritten_) return anchoredPos_;
  Vec3 lp = transform().localPosition();
  // Adds any move made on the transform since the last write: offset 10, written at 100 and now at
  // 130 gives 40.
  return anchoredPos_ + (Vec2{lp.x, lp.y} - written_);
}

Vec2 RectTransform::size() const {
  Rect pr = hasOwner() ? parentRect(*this) : Rect{};
  // Anchors set apart contribute their share of the parent: 0 to 1 across 400 with a sizeDelta of
  // -20 gives 380.
  Vec2 span = mul(anchorMax_ - anchorMin_, {pr.w, pr.h});
  return span + sizeDelta_;
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::localPosition() const {
  Rect pr = hasOwner() ? parentRect(*this) : Rect{};
  Vec2 origin{pr.x, pr.y}, psize{pr.w, pr.h};
  Vec2 aMin = origin + mul(anchorMin_, psize), aMax = origin + mul(anchorMax_, psize);
  // The pivot sits at its own fraction of the anchor span. With a parent from -200 to 200, anchors
  // 0.25 and 0.75 and pivot 0.5, that is 0, plus the offset.
  return aMin + mul(aMax - aMin, pivot_) + anchoredPosition();
}

void RectTransform::absorb() {
  anchoredPos_ = anchoredPosition();
  if (hasOwner() && hasWritten_) {
    Vec3 lp = transform().localPosition();
    // Moves together with anchoredPos_; otherwise the same move would be counted twice.
    written_ = {lp.x, lp.y};
  }
}

void RectTransform::write() {
  if (!hasOwner()) return;
  Vec2 p = localPosition();
  Vec3 lp = transform().localPosition();
  // Leaves the transform alone when nothing moved, and keeps its z.
  if (lp.x != p.x || lp.y != p.y) transform().setLocalPosition({p.x, p.y, lp.z});
  written_ = p;
  hasWritten_ = true;
}

// A fresh rectangle takes the object to its place; a copied one keeps its bookkeeping so
// that where the copy was put is taken over as a move.
void RectTransform::onAttach() {
  if (!hasWritten_) write();
}

void RectTransform::sync() {
  absorb();
  write();
}

RectTransform& RectTransform::setAnchorMin(Vec2 a) {
  absorb();
  anchorMin_ = a;
  write();
  return *this;
}
RectTransform& RectTransform::setAnchorMax(Vec2 a) {
  absorb();
  anchorMax_ = a;
  write();
  return *this;
}
RectTransform& RectTransform::setAnchors(Vec2 min, Vec2 max) {
  absorb();
  anchorMin_ = min;
  anchorMax_ = max;
  write();
  return *this;
}
RectTransform& RectTransform::setPivot(Vec2 p) {
  absorb();
  pivot_ = p;
  write();
  return *this;
}
RectTransform& RectTransform::setAnchoredPosition(Vec2 p) {
  // Without this, a pending move would be added on top of p.
  absorb();
  anchoredPos_ = p;
  write();
  return *this;
}
RectTransform& RectTransform::setSizeDelta(Vec2 s) {
  absorb();
  sizeDelta_ = s;
  write();
  return *this;
}
RectTransform& RectTransform::setOffsetMin(Vec2 o) {
  absorb();
  Vec2 d = o - offsetMin();
  sizeDelta_ -= d;
  // Keeps the upper right corner still: with pivot 0.5, raising the offset by 10 shrinks the size
  // by 10 and shifts the pivot by 5.
  anchoredPos_ += mul(d, Vec2{1, 1} - pivot_);
  write();
  return *this;
}
RectTransform& RectTransform::setOffsetMax(Vec2 o) {
  absorb();
  Vec2 d = o - offsetMax();
  sizeDelta_ += d;
  anchoredPos_ += mul(d, pivot_);
  write();
  return *this;
}
RectTransform& RectTransform::stretch() {
  absorb();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  anchoredPos_ = {};
  sizeDelta_ = {};
  write();
  return *this;
}
RectTransform& RectTransform::place(Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
  absorb();
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  anchoredPos_ = pos;
  sizeDelta_ = size;
  write();
  return *this;
}
RectTransform& RectTransform::setSize(Vec2 s) {
  absorb();
  // Changes sizeDelta by the difference because the anchor span counts too: stretched over 400,
  // asking for 300 gives -100.
  sizeDelta_ += s - size();
  write();
  return *this;
}
RectTransform& RectTransform::setLocalPosition(Vec2 p) {
  absorb();
  anchoredPos_ += p - localPosition();
  write();
  return *this;
}

Rect RectTransform::canvasRect() const {
  if (!hasOwner() || !canvasOf(gameObject())) return {};
  Mat4 m = toCanvasMatrix(gameObject());
  Rect r = rect();
  Vec3 c[4] = {m.point({r.x, r.y, 0}), m.point({r.xMax(), r.y, 0}), m.point({r.xMax(), r.yMax(), 0}),
               m.point({r.x, r.yMax(), 0})};
  // Takes the bounds of all four corners, as the y flip or a rotation changes which one is lowest.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
