#pragma once
// Where the animation code gets its data: atlas regions through a sprite source that the
// render system installs, and rigs, animator controllers and property clips from packaged
// content, each loaded once per path and shared.
//
// Invariants:
// - A path that failed to load stays failed (one error line) until clear().
// - Assets are immutable once loaded; every per-figure state lives in the components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/anim/anim_keys.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {

struct RigData;
struct AnimatorController;
struct PropertyClip;

// Looks up an atlas region by "atlas/region"; an invalid sprite when there is none.
using SpriteSource = std::function<Sprite(std::string_view name)>;

// The render system calls this at install time; tests pass a fake.
void setSpriteSource(SpriteSource source);
bool hasSpriteSource();
// An invalid sprite when no source is set or the region is unknown.
Sprite findSprite(std::string_view name);

class AnimAssets {
 public:
  // From eng::resources(); nullptr when missing or bad.
  std::shared_ptr<const RigData> rig(const std::string& path);
  std::shared_ptr<const AnimatorController> controller(const std::string& path);
  std::shared_ptr<const PropertyClip> clip(const std::string& path);
  void clear();

  // True only the first time a key is seen since clear(): for log lines written once.
  bool firstTime(const std::string& key);

 private:
  std::unordered_map<std::string, std::shared_ptr<const RigData>> rigs_;
  std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
  std::unordered_map<std::string, std::shared_ptr<const PropertyClip>> clips_;
  std::unordered_set<std::string> seen_;
};

// Calls the handler the event names on the behaviours of go (GameObject::sendMessage). A name
// no behaviour handles is logged once per name, and the game goes on.
void deliverAnimEvent(GameObject& go, const AnimEvent& e);

// The process's cache; the animation system clears it when installed and when it goes.
AnimAssets& animAssets();

}  // namespace eng
