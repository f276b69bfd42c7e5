#pragma once
// Particle effects: an emitter on an object spawns short-lived quads (flat or from a sprite)
// that move, fall, shrink and fade. Particles live in world space, so a moving emitter leaves
// its trail behind. Simulation runs in scaled time, so a paused game freezes them.
//
// play/stop start and end a run; emission on/off only gates spawning while the run goes on
// (a steam vent that puffs and rests). A burst spawns at once, playing or not.
#include <cstdint>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {

struct ParticleSettings {
  float duration = 5;          // seconds of one run
  bool looping = true;         // runs again when the duration ends
  bool playOnAwake = true;     // starts each time the object becomes active
  float rate = 10;             // particles per second while emitting
  int burstOnPlay = 0;         // spawned at once when a run starts
  int maxParticles = 200;
  float lifetimeMin = 1, lifetimeMax = 1;
  float speedMin = 1, speedMax = 2;         // world units per second
  float direction = 90;        // degrees in the object's frame: 0 along +x, 90 up
  float spread = 30;           // full cone angle in degrees (360: every way)
  Vec2 emitBox;                // spawn area size around the emitter (0: a point)
  Vec2 gravity;                // world units per second squared
  float drag = 0;              // share of the speed lost per second
  float sway = 0;              // sideways drift amplitude, world units per second (paper, ash)
  float sizeMin = 0.1f, sizeMax = 0.2f;     // world units at birth
  float endSize = 1;           // size multiplier at the end of life
  float rotationSpeedMin = 0, rotationSpeedMax = 0;  // degrees per second
  bool randomRotation = false;
  Color startColor = Color::white();
  Color endColor = {1, 1, 1, 0};
  Sprite sprite;               // empty: flat squares
};

// Looks to start from; the game tunes them per use.
namespace particle_presets {
ParticleSettings dust();    // brown puffs kicked up by feet and falls
ParticleSettings sparks();  // fast yellow streaks that fall
ParticleSettings steam();   // slow rising white clouds that grow and fade
ParticleSettings blood();   // dark red drops thrown out and pulled down
ParticleSettings paper();   // light scraps that tumble and drift
}  // namespace particle_presets

class ParticleEmitter final : public RendererComponent {
  ENG_COMPONENT(ParticleEmitter)
 public:
  ParticleEmitter() = default;
  explicit ParticleEmitter(ParticleSettings s) : settings(std::move(s)) {}
  ParticleEmitter(const ParticleEmitter& o)
      : RendererComponent(o), settings(o.settings), emission_(o.emission_) {}

  ParticleSettings settings;

  void play();
  // Ends the run; live particles finish their lives unless clear is asked.
  void stop(bool clear = false);
  void clear() { particles_.clear(); }
  void setEmission(bool on) { emission_ = on; }
  bool emission() const { return emission_; }
  void burst(int count);

  bool isPlaying() const { return playing_; }
  // Playing, or particles still on screen.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  std::size_t particleCount() const { return particles_.size(); }

  // Advances by dt seconds (the render system calls it each frame).
  void simulate(float dt);

  Rect bounds() const override;
  void submit(DrawList& out) override;
  void tick(float dt) override { simulate(dt); }

 protected:
  void onRendererActive(bool active) override;

 private:
  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1;
    float size = 0.1f, rotation = 0, spin = 0, phase = 0;
  };
  void spawn(int n);
  Random& rng();
  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  Random rng_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emission_ = true;
  float runTime_ = 0;
  float owed_ = 0;  // fractional particles carried to the next frame
};

}  // namespace eng
