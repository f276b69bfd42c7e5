/*
 * Spawns, moves and draws short-lived world-space quads, and supplies ready-made settings for
 * common effects. A run adds particles by a burst at its start and by a rate per second; each
 * simulation step ages them, drops the expired and moves the rest, and submit turns the survivors
 * into one batch of triangles. All spawning goes through one routine that enforces the particle
 * limit. Its random draws come from a generator seeded at first use, so changing the order of
 * draws there changes how a seeded run looks.
 */
#include "engine/render/particles.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace particle_presets {

ParticleSettings dust() {
  ParticleSettings s;
  s.duration = 1;
  s.looping = false;
  // No steady stream: the burst of twelve is the whole effect.
  s.rate = 0;
  s.burstOnPlay = 12;
  s.lifetimeMin = 0.4f, s.lifetimeMax = 0.9f;
  s.speedMin = 0.4f, s.speedMax = 1.4f;
  // Half the spread falls on each side of the direction, so the angles run from 15 to 165 degrees.
  s.direction = 90, s.spread = 150;
  s.emitBox = {0.6f, 0.05f};
  s.gravity = {0, -0.6f};
  s.drag = 2.5f;
  s.sizeMin = 0.15f, s.sizeMax = 0.35f;
  s.endSize = 2.0f;
  s.startColor = Color::hex("#8a7560");
  s.startColor.a = 0.7f;
  s.endColor = Color::hex("#6d6a64");
  s.endColor.a = 0;
  return s;
}

ParticleSettings sparks() {
  ParticleSettings s;
  s.duration = 0.3f;
  s.looping = false;
  s.rate = 0;
  s.burstOnPlay = 16;
  s.lifetimeMin = 0.15f, s.lifetimeMax = 0.45f;
  s.speedMin = 3, s.speedMax = 7;
  s.direction = 90, s.spread = 120;
  s.gravity = {0, -12};
  s.sizeMin = 0.04f, s.sizeMax = 0.08f;
  s.endSize = 0.4f;
  s.startColor = Color::hex("#f2c14e");
  s.endColor = Color::hex("#f29e38");
  s.endColor.a = 0;
  return s;
}

ParticleSettings steam() {
  ParticleSettings s;
  s.duration = 2;
  s.looping = true;
  s.rate = 24;
  // At 24 per second and at most 1.8 seconds of life about 43 are alive at once, so the limit
  // leaves room for bursts or a higher rate.
  s.maxParticles = 120;
  s.lifetimeMin = 1.0f, s.lifetimeMax = 1.8f;
  s.speedMin = 1.5f, s.speedMax = 2.5f;
  s.direction = 90, s.spread = 20;
  s.emitBox = {0.2f, 0.05f};
  s.gravity = {0, 0.4f};
  s.drag = 0.8f;
  s.sizeMin = 0.25f, s.sizeMax = 0.45f;
  s.endSize = 3.0f;
  s.rotationSpeedMin = -40, s.rotationSpeedMax = 40;
  s.randomRotation = true;
  s.startColor = {0.95f, 0.95f, 0.95f, 0.55f};
  s.endColor = {0.85f, 0.85f, 0.9f, 0};
  return s;
}

ParticleSettings blood() {
  ParticleSettings s;
  s.duration = 0.2f;
  s.looping = false;
  s.rate = 0;
  s.burstOnPlay = 14;
  s.lifetimeMin = 0.35f, s.lifetimeMax = 0.7f;
  s.speedMin = 1.5f, s.speedMax = 4.5f;
  // Along the object's own +x, so the spray is aimed by turning or mirroring the object.
  s.direction = 0, s.spread = 70;
  s.gravity = {0, -14};
  s.sizeMin = 0.05f, s.sizeMax = 0.12f;
  s.endSize = 0.6f;
  s.startColor = Color::hex("#b3121b");
  s.endColor = Color::hex("#8a0b12");
  s.endColor.a = 0.2f;
  return s;
}

ParticleSettings paper() {
  ParticleSettings s;
  s.duration = 1;
  s.looping = false;
  s.rate = 0;
  s.burstOnPlay = 10;
  s.lifetimeMin = 1.5f, s.lifetimeMax = 3.0f;
  s.speedMin = 1, s.speedMax = 3;
  s.direction = 90, s.spread = 100;
  s.gravity = {0, -1.5f};
  s.drag = 1.2f;
  s.sway = 0.8f;
  s.sizeMin = 0.12f, s.sizeMax = 0.22f;
  s.endSize = 1;
  s.rotationSpeedMin = -360, s.rotationSpeedMax = 360;
  s.randomRotation = true;
  s.startColor = Color::hex("#f4f1ea");
  s.endColor = Color::hex("#d8d2c4");
  s.endColor.a = 0;
  return s;
}

}  // namespace particle_presets

Random& ParticleEmitter::rng() {
  // Drawn from the run's generator on first use, so a seeded run replays the same particles.
  if (!seeded_) {
    rng_.seed(random().next());
    seeded_ = true;
  }
  return rng_;
}

void ParticleEmitter::onRendererActive(bool active) {
  // Like a real effect on an object being shown: it starts again each time.
  if (active && settings.playOnAwake) play();
  if (!active) {
    // An emitter switched off drops its particles, as a hidden effect should not resume mid-air.
    particles_.clear();
  }
}

// Calling it during a run restarts the clock but leaves the particles already in flight.
void ParticleEmitter::play() {
  playing_ = true;
  runTime_ = 0;
  owed_ = 0;
  if (settings.burstOnPlay > 0) spawn(settings.burstOnPlay);
}

void ParticleEmitter::stop(bool clearAll) {
  playing_ = false;
  owed_ = 0;
  if (clearAll) particles_.clear();
}

void ParticleEmitter::burst(int count) { spawn(count); }

// Requests beyond the room left under maxParticles are dropped, not queued: with 195 alive and a
// limit of 200, a burst of 12 adds 5.
void ParticleEmitter::spawn(int n) {
  if (!hasOwner() || n <= 0) return;
  const ParticleSettings& s = settings;
  int room = std::max(0, s.maxParticles - int(particles_.size()));
  n = std::min(n, room);
  if (n == 0) return;
  Random& r = rng();
  const Transform& t = transform();
  const Vec3 origin = t.position();
  for (int i = 0; i < n; ++i) {
    Particle p;
    Vec2 local{r.range(-0.5f, 0.5f) * s.emitBox.x, r.range(-0.5f, 0.5f) * s.emitBox.y};
    p.pos = origin.xy() + t.transformVector({local.x, local.y, 0}).xy();
    float a = (s.direction + r.range(-0.5f, 0.5f) * s.spread) * kDeg2Rad;
    // Directions turn and mirror with the object, so a left-facing gun sprays to the left.
    Vec2 dir = t.transformDirection({std::cos(a), std::sin(a), 0}).xy().normalized();
    p.vel = dir * r.range(s.speedMin, s.speedMax);
    // Submit divides age by life, so a lifetime of zero must not get through.
    p.life = std::max(0.01f, r.range(s.lifetimeMin, s.lifetimeMax));
    p.size = r.range(s.sizeMin, s.sizeMax);
    p.rotation = s.randomRotation ? r.range(0.f, 360.f) : 0.f;
    p.spin = r.range(s.rotationSpeedMin, s.rotationSpeedMax);
    p.phase = r.range(0.f, 2 * kPi);
    particles_.push_back(p);
  }
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0) return;
  const ParticleSettings& s = settings;
  if (playing_) {
    runTime_ += dt;
    if (emission_ && s.rate > 0) {
      // Fractions carry over between frames: at rate 24 and dt 1/60 owed_ grows by 0.4 a frame, so
      // the first particle comes on the third and leaves 0.2. The whole part is taken off even
      // when the limit stops the spawn, so no backlog builds up.
      owed_ += s.rate * dt;
      int n = int(owed_);
      owed_ -= float(n);
      spawn(n);
    }
    if (runTime_ >= s.duration) {
      if (s.looping) {
        // Keeping the overshoot stops loops from drifting: a run of 2 seconds that reaches 2.01
        // goes on from 0.01. The floor avoids a remainder by zero.
        runTime_ = std::fmod(runTime_, std::max(1e-3f, s.duration));
        if (s.burstOnPlay > 0 && emission_) spawn(s.burstOnPlay);
      } else {
        playing_ = false;
      }
    }
  }
  // The clamp makes a long step stop a particle rather than reverse it: drag 2.5 at dt 0.5 gives 1
  // - 1.25, taken as 0.
  const float keep = s.drag > 0 ? std::max(0.f, 1.f - s.drag * dt) : 1.f;
  // Survivors are copied down over the expired ones; w never passes i, so their order holds and no
  // second buffer is needed.
  std::size_t w = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    p.vel = (p.vel + s.gravity * dt) * keep;
    p.pos += p.vel * dt;
    if (s.sway != 0) p.pos.x += std::sin(p.phase + p.age * 4.f) * s.sway * dt;
    p.rotation += p.spin * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);
}

// Starts from the emitter's own point, so an emitter with no particles yet still has a place for
// the camera test. Size is a full edge, so padding by the largest covers the corners of a turned
// square, about 0.71 of an edge from its centre.
Rect ParticleEmitter::bounds() const {
  Vec2 o = hasOwner() ? transform().position().xy() : Vec2{};
  Rect r{o.x, o.y, 0, 0};
  float pad = 0;
  for (auto& p : particles_) {
    r = r.encapsulate(p.pos);
    pad = std::max(pad, p.size * std::max(1.f, settings.endSize));
  }
  return {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
}

void ParticleEmitter::submit(DrawList& out) {
  if (particles_.empty()) return;
  const ParticleSettings& s = settings;
  vertices_.clear();
  indices_.clear();
  Rect uv = s.sprite.valid() ? s.sprite.uv : Rect{0, 0, 1, 1};
  // A sprite keeps its shape; flat particles are squares.
  Vec2 aspect{1, 1};
  if (s.sprite.valid() && s.sprite.pixelSize.y > 0) aspect = {s.sprite.pixelSize.x / s.sprite.pixelSize.y, 1};
  for (auto& p : particles_) {
    float t = p.age / p.life;
    // The multiplier runs linearly from 1 to endSize: a particle born at 0.3 with endSize 3
    // measures 0.6 at half its life.
    float size = p.size * lerpUnclamped(1.f, s.endSize, t);
    Color c{lerpUnclamped(s.startColor.r, s.endColor.r, t), lerpUnclamped(s.startColor.g, s.endColor.g, t),
            lerpUnclamped(s.startColor.b, s.endColor.b, t), lerpUnclamped(s.startColor.a, s.endColor.a, t)};
    float a = p.rotation * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
    // Half-edge vectors of the turned quad. Their sums and differences give the corners in the
    // order the quad indices expect: bottom-left, bottom-right, top-right, top-left.
    Vec2 hx = Vec2{cs, sn} * (size * 0.5f * aspect.x), hy = Vec2{-sn, cs} * (size * 0.5f);
    std::uint32_t b = std::uint32_t(vertices_.size());
    vertices_.push_back({p.pos - hx - hy, c, {uv.x, uv.y + uv.h}});
    vertices_.push_back({p.pos + hx - hy, c, {uv.x + uv.w, uv.y + uv.h}});
    vertices_.push_back({p.pos + hx + hy, c, {uv.x + uv.w, uv.y}});
    vertices_.push_back({p.pos - hx + hy, c, {uv.x, uv.y}});
    appendQuadIndices(indices_, b);
  }
  // The whole effect is one item at the emitter's z, so its particles are not depth-sorted among
  // themselves or against other items.
  out.add(DrawSpace::World, sortingLayer, orderInLayer, s.sprite.texture, vertices_, indices_,
          transform().position().z);
}

}  // namespace eng
