#pragma once
// Property clips (content/clips/*.json, or inline in an animator state): keyframed local
// position, rotation and scale, the active flag, and named float/bool values of an object and
// the objects below it, with events. Lifts, doors, pop-ups and vehicles move by them.
//
// Invariants:
// - A track's path is relative to the object the clip plays on ("" is that object itself).
// - Named values land in an AnimatedValues component on the target (added when missing),
//   where the game's behaviours read them.
// - A relative track adds its keys to the value the target had when the clip was bound.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/anim_keys.hpp"
#include "engine/core/object.hpp"

namespace eng {

enum class ClipProperty : std::uint8_t { Position, Rotation, Scale, Active, Float, Bool };

struct ClipTrack {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  std::string value;  // the name of a Float or Bool value
  bool relative = false;
  bool keepXY = false, keepZ = false;  // components the keys leave out keep the bound value
  std::vector<Key<Vec3>> keys;         // rotation: Euler degrees; scalars in x (bools as 0/1, stepped)
};

struct PropertyClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time
};

// Parses a clip; nullptr (and one error line naming `name` and the problem) when it is bad.
std::shared_ptr<const PropertyClip> loadPropertyClip(std::string_view text, std::string_view name);
// The same from an already parsed object (a clip written inline in an animator state).
std::shared_ptr<const PropertyClip> propertyClipFromJson(const nlohmann::json& doc, std::string_view name);

// The named values that clips write on an object.
class AnimatedValues final : public Component {
  ENG_COMPONENT(AnimatedValues)
 public:
  float getFloat(std::string_view name, float fallback = 0) const;
  bool getBool(std::string_view name, bool fallback = false) const;
  void setFloat(std::string_view name, float v);
  void setBool(std::string_view name, bool v) { setFloat(name, v ? 1.0f : 0.0f); }

 private:
  std::vector<std::pair<std::string, float>> values_;
};

// A clip's tracks resolved against one object tree.
class ClipBinding {
 public:
  ClipBinding() = default;
  // Paths that do not resolve are skipped, with a warning once per clip and path.
  ClipBinding(std::shared_ptr<const PropertyClip> clip, GameObject& root);
  const PropertyClip* clip() const { return clip_.get(); }
  // Writes the values at time t (seconds); alpha < 1 moves the current values part way.
  void apply(float t, float alpha = 1) const;

 private:
  struct Target {
    const ClipTrack* track;
    Ref<GameObject> object;
    Vec3 base;
  };
  std::shared_ptr<const PropertyClip> clip_;
  std::vector<Target> targets_;
};

// Plays one clip on its object without an animator (pop-ups, simple props).
class ClipPlayer final : public Component {
  ENG_COMPONENT(ClipPlayer)
 public:
  ClipPlayer() = default;
  explicit ClipPlayer(std::string clipPath, bool playOnStart = true);
  ClipPlayer(const ClipPlayer& o);
  ~ClipPlayer() override;

  std::string clipPath;
  bool playOnStart = true;
  bool useUnscaledTime = false;
  float speed = 1;

  void setClip(std::shared_ptr<const PropertyClip> clip);
  // From the start; the clip's own loop flag unless told otherwise.
  void play();
  void play(bool loop);
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  const PropertyClip* clip() const { return clip_.get(); }

  // The animation system calls this every frame while the object is active.
  void update(float dt);

  void onAttach() override;
  void onActiveChanged(bool active) override;
  void onDetach() override;

 private:
  std::shared_ptr<const PropertyClip> clip_;
  std::unique_ptr<ClipBinding> binding_;
  float time_ = 0;
  bool loop_ = false, playing_ = false, fresh_ = false, started_ = false, listed_ = false;
};

}  // namespace eng
