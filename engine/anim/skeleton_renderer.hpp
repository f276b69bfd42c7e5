#pragma once
// A rig on a scene object: it loads the rig, keeps this figure's pose and track 0, advances
// them in the animate phase, delivers animation events, and draws the figure as textured
// triangles with its own sorting layer and order, in the world or inside a UI panel.
//
// Invariants:
// - Copies share the rig data and start fresh from the set-up fields (skin, animation).
// - Each frame the bones start from the set-up pose; an animator on the object may pose them
//   first, and track 0 (when something plays on it) applies on top.
// - Events go by name to the behaviours of this object (and to onEvent when set).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/rig_instance.hpp"
#include "engine/anim/rig_track.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {

// Where a figure sits inside a UI panel.
struct CanvasPlacement {
  Rect rect;                 // the panel, in canvas pixels
  float pixelsPerUnit = 64;  // canvas pixels per skeleton-space unit
  Vec2 anchor{0.5f, 0.0f};   // the skeleton origin in the panel as seen: (0, 0) bottom-left, (1, 1) top-right
  bool yDown = true;         // canvas y grows downwards
};

class SkeletonRenderer final : public RendererComponent {
  ENG_COMPONENT(SkeletonRenderer)
 public:
  SkeletonRenderer() = default;
  explicit SkeletonRenderer(std::string rigPath);
  SkeletonRenderer(const SkeletonRenderer& o);
  ~SkeletonRenderer() override;

  // Set-up fields, read whenever the figure is (re)built.
  std::string rigPath;
  std::string initialSkin;       // empty: the rig's own initial skin
  std::string initialAnimation;  // empty: none
  bool initialLoop = true;
  bool useUnscaledTime = false;

  bool setRig(const std::string& path);  // through the asset cache; false when it failed
  void setRig(std::shared_ptr<const RigData> data);
  // Rebuilds the figure from the set-up fields: set-up pose, initial skin and animation.
  void initialize();
  bool ready() const { return skeleton_.ready(); }

  RigInstance& skeleton() { return skeleton_; }
  const RigInstance& skeleton() const { return skeleton_; }
  RigTrack& track() { return track_; }
  const RigTrack& track() const { return track_; }

  bool setAnimation(std::string_view name, bool loop) { return track_.setAnimation(name, loop); }
  bool addAnimation(std::string_view name, bool loop, float delay = 0) {
    return track_.addAnimation(name, loop, delay);
  }
  float timeScale() const { return track_.timeScale; }
  void setTimeScale(float s) { track_.timeScale = s; }
  // 0 when the rig has no such animation.
  float animationDuration(std::string_view name) const;
  // The skin the figure was built with (the set-up field, else the rig's own).
  std::string_view initialSkinName() const;

  // A bone's position in the scene: its skeleton-space position through the object's transform.
  Vec3 boneScenePosition(int bone) const;

  std::function<void(const AnimEvent&)> onEvent;

  // Advances track 0, poses and delivers events; the animation system calls it every frame
  // while the object is active. update(0) shows the current pose at once.
  void update(float dt);

  // Called by an animator that poses this figure this frame, before the figure's own update.
  void beginExternalPose();

  // For crowds, whose bones nothing else reads: away from the main camera's view the pose is
  // not worked out (time, events and the animator's states go on), and it is again a little
  // before the figure comes into view. Without a camera every figure is posed.
  bool poseOnlyNearView = false;
  bool farFromView() const;

  Rect bounds() const override;
  void usedTextures(std::vector<TextureId>& out) const override;
  void submit(DrawList& out) override;
  // The same figure inside a UI panel, in canvas pixels.
  void submitCanvas(DrawList& out, const CanvasPlacement& placement);
  // The figure through any skeleton-to-space transform.
  void submitWith(DrawList& out, DrawSpace space, const Mat4& toSpace);

  void onAttach() override;
  void onActiveChanged(bool active) override;
  void onDetach() override;

 private:
  RigInstance skeleton_;
  RigTrack track_;
  std::vector<const AnimEvent*> pending_;
  std::vector<Vertex> verts_;
  std::vector<std::uint32_t> indices_;
  bool posedExternally_ = false, listed_ = false;
  mutable std::uint64_t farFrame_ = ~std::uint64_t(0);
  mutable bool far_ = false;
  Rect worldBounds(const Rect& local) const;
  mutable std::uint64_t boundsVersion_ = 0;
  mutable Rect boundsLocal_, boundsWorld_;
};

}  // namespace eng
