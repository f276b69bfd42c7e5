/*
 * Holds collider settings and describes each shape as outline parts, while the live fixtures are
 * reached through rec_. With rec_ null, a shape or material setter only stores its value;
 * otherwise it also sends the physics system the matching notice: material, shape or rebuild.
 * Shape classes append parts to describe()'s output with the offset already added, and call
 * shapeChanged() after an edit. Point and bounds queries read the fixtures directly.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>

#include "engine/physics/physics_internal.hpp"

namespace eng {

namespace {
std::uint64_t nextUid() {
  // The first id handed out is 1, which leaves 0 unused.
  static std::uint64_t n = 0;
  return ++n;
}
}  // namespace

GameObject& Collision2D::gameObject() const { return other->gameObject(); }
Body2D* Collision2D::body() const { return other->attachedBody(); }

Collider2D::Collider2D() : uid_(nextUid()) {}

// The copy has its own uid, so pair ignores kept for the original do not apply to it, and rec_
// stays null until the copy itself is started.
Collider2D::Collider2D(const Collider2D& o)
    : Component(o),
      enabled_(o.enabled_),
      trigger_(o.trigger_),
      oneWay_(o.oneWay_),
      offset_(o.offset_),
      friction_(o.friction_),
      bounciness_(o.bounciness_),
      density_(o.density_),
      uid_(nextUid()) {}

Collider2D::~Collider2D() {
  // Normally gone already through onDetach; a destructor must not call game code.
  if (rec_)
    if (auto* s = system()) s->colliderForget(*this, true);
}

detail::PhysicsImpl* Collider2D::system() const {
  if (!hasOwner()) return nullptr;
  auto* p = gameObject().world().engine().system<PhysicsSystem>();
  return p ? &p->impl() : nullptr;
}

void Collider2D::onActiveChanged(bool active) {
  auto* s = system();
  if (!s) return;
  // enabled_ is not looked at here, so a disabled collider is handed to colliderStart as well.
  if (active)
    s->colliderStart(*this);
  else
    s->colliderStop(*this);
}

void Collider2D::onDetach() {
  // The destructor passes true instead; that marks the case where no game code may be called.
  if (auto* s = system()) s->colliderForget(*this, false);
}

void Collider2D::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  auto* s = system();
  if (!s) return;
  if (on)
    s->colliderStart(*this);
  else
    s->colliderStop(*this);
}

void Collider2D::setTrigger(bool on) {
  if (trigger_ == on) return;
  trigger_ = on;
  if (rec_) system()->colliderRebuild(*this);
}

void Collider2D::setOneWay(bool on) {
  if (oneWay_ == on) return;
  oneWay_ = on;
  if (rec_) system()->colliderRebuild(*this);
}

void Collider2D::setOffset(Vec2 o) {
  if (offset_ == o) return;
  offset_ = o;
  shapeChanged();
}

void Collider2D::setFriction(float f) {
  friction_ = f;
  if (rec_) system()->colliderMaterialChanged(*this);
}

void Collider2D::setBounciness(float b) {
  bounciness_ = b;
  if (rec_) system()->colliderMaterialChanged(*this);
}

void Collider2D::setDensity(float d) {
  // A negative density becomes 0.
  density_ = std::max(d, 0.f);
  if (rec_) system()->colliderMaterialChanged(*this);
}

void Collider2D::shapeChanged() {
  // Constructors given a non-zero offset get here through setOffset before any record exists; the
  // check makes that a no-op.
  if (rec_) system()->colliderShapeChanged(*this);
}

// Null while inactive, and also when the host is the implicit static body, which has no component.
Body2D* Collider2D::attachedBody() const { return rec_ && rec_->host ? rec_->host->component : nullptr; }

bool Collider2D::overlapPoint(Vec2 p) const {
  if (!rec_) return false;
  b2Vec2 q(p.x, p.y);
  // One fixture containing the point is enough. Box2D edge and chain shapes contain no points, so
  // only filled shapes can answer true.
  return std::any_of(rec_->fixtures.begin(), rec_->fixtures.end(), [&](b2Fixture* f) { return f->TestPoint(q); });
}

bool Collider2D::isTouching(const Collider2D& other) const {
  if (!rec_ || !other.rec_) return false;
  return system()->touching(*rec_, *other.rec_);
}

Collider2D::Bounds Collider2D::bounds() const {
  if (!rec_ || rec_->fixtures.empty()) {
    Vec2 p = hasOwner() ? transform().position().xy() : Vec2{};
    return {p, p};
  }
  // Starts inside out, so the first box replaces both corners: with a box from (1, 2) to (3, 4),
  // min becomes (1, 2) and max (3, 4).
  Bounds out{{b2_maxFloat, b2_maxFloat}, {-b2_maxFloat, -b2_maxFloat}};
  const b2Transform& xf = rec_->host->body->GetTransform();
  for (b2Fixture* f : rec_->fixtures)
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB box;
      // Box2D pads a polygon's box by its small skin radius, so the result can be slightly larger
      // than the outline.
      f->GetShape()->ComputeAABB(&box, xf, i);
      out.min = {std::min(out.min.x, box.lowerBound.x), std::min(out.min.y, box.lowerBound.y)};
      out.max = {std::max(out.max.x, box.upperBound.x), std::max(out.max.y, box.upperBound.y)};
    }
  return out;
}

// ------------------------------------------------------------------ shapes

BoxCollider2D::BoxCollider2D(Vec2 size, Vec2 offset) : size_(size) { setOffset(offset); }

void BoxCollider2D::setSize(Vec2 s) {
  if (size_ == s) return;
  size_ = s;
  shapeChanged();
}

void BoxCollider2D::describe(std::vector<Part>& out) const {
  // Works from half sizes: size (2, 1) without offset gives corners (-1, -0.5), (1, -0.5), (1,
  // 0.5) and (-1, 0.5).
  Vec2 h = size_ * 0.5f, o = offset();
  out.push_back({Part::Kind::Polygon, {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}}});
}

CircleCollider2D::CircleCollider2D(float radius, Vec2 offset) : radius_(radius) { setOffset(offset); }

void CircleCollider2D::setRadius(float r) {
  if (radius_ == r) return;
  radius_ = r;
  shapeChanged();
}

void CircleCollider2D::describe(std::vector<Part>& out) const {
  out.push_back({Part::Kind::Circle, {offset()}, radius_});
}

CapsuleCollider2D::CapsuleCollider2D(Vec2 size, Direction d, Vec2 offset) : size_(size), direction_(d) {
  setOffset(offset);
}

void CapsuleCollider2D::setSize(Vec2 s) {
  if (size_ == s) return;
  size_ = s;
  shapeChanged();
}

void CapsuleCollider2D::setDirection(Direction d) {
  if (direction_ == d) return;
  direction_ = d;
  shapeChanged();
}

// Builds the capsule from a box and a circle at each end. A vertical size of (0.5, 1) gives r =
// 0.25 and half = 0.25: the box spans y from -0.25 to 0.25, and circles centred on those ends
// extend the whole to -0.5 and 0.5.
void CapsuleCollider2D::describe(std::vector<Part>& out) const {
  const bool vertical = direction_ == Direction::Vertical;
  float across = vertical ? size_.x : size_.y;
  float along = vertical ? size_.y : size_.x;
  float r = across * 0.5f;
  Vec2 o = offset();
  // Here half would be zero or negative. One circle as wide as the capsule replaces it, so a
  // vertical size of (2, 1) ends up 2 tall.
  if (along <= across) {
    out.push_back({Part::Kind::Circle, {o}, r});
    return;
  }
  float half = along * 0.5f - r;
  Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
  Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
  // The corners run counter-clockwise when vertical but clockwise when horizontal, so a reader of
  // the parts cannot count on one winding.
  out.push_back({Part::Kind::Polygon,
                 {o - axis * half - side * r, o - axis * half + side * r, o + axis * half + side * r,
                  o + axis * half - side * r}});
  out.push_back({Part::Kind::Circle, {o + axis * half}, r});
  out.push_back({Part::Kind::Circle, {o - axis * half}, r});
}

PolygonCollider2D::PolygonCollider2D(std::vector<Vec2> points, Vec2 offset) : points_(std::move(points)) {
  setOffset(offset);
}

void PolygonCollider2D::setPoints(std::vector<Vec2> pts) {
  // Unlike setSize, there is no equality check, so each call on a live collider reports a shape
  // change.
  points_ = std::move(pts);
  shapeChanged();
}

void PolygonCollider2D::describe(std::vector<Part>& out) const {
  Part p{Part::Kind::Polygon, {}};
  // The offset goes into the copy only; points_ stays without it, so repeated offset changes do
  // not add up. A part is appended even with fewer than three points.
  for (auto& v : points_) p.points.push_back(v + offset());
  out.push_back(std::move(p));
}

EdgeCollider2D::EdgeCollider2D(std::vector<Vec2> points, Vec2 offset) : points_(std::move(points)) {
  setOffset(offset);
}

void EdgeCollider2D::setPoints(std::vector<Vec2> pts) {
  points_ = std::move(pts);
  shapeChanged();
}

void EdgeCollider2D::describe(std::vector<Part>& out) const {
  Part p{Part::Kind::Edges, {}};
  for (auto& v : points_) p.points.push_back(v + offset());
  out.push_back(std::move(p));
}

ChainCollider2D::ChainCollider2D(std::vector<Vec2> points, bool loop, Vec2 offset)
    : points_(std::move(points)), loop_(loop) {
  setOffset(offset);
}

void ChainCollider2D::setPoints(std::vector<Vec2> pts) {
  points_ = std::move(pts);
  shapeChanged();
}

void ChainCollider2D::setLoop(bool on) {
  if (loop_ == on) return;
  loop_ = on;
  shapeChanged();
}

void ChainCollider2D::describe(std::vector<Part>& out) const {
  Part p{Part::Kind::Chain, {}};
  for (auto& v : points_) p.points.push_back(v + offset());
  // Closing is passed as a flag, not as a repeated first point: a loop of four points stays four
  // points.
  p.loop = loop_;
  out.push_back(std::move(p));
}

}  // namespace eng
