/*
 * Loads rigs, animator controllers and property clips through one lookup keyed by path, and passes
 * sprite lookups on to an installed function. The caches, the sprite source and the set of keys
 * already logged live as long as the process, so content is read again only after clear(), which
 * leaves the sprite source in place.
 */
#include "engine/anim/anim_assets.hpp"

#include "engine/anim/animator_controller.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/rig_data.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
SpriteSource& source() {
  static SpriteSource s;
  return s;
}

template <class T, class Load>
std::shared_ptr<const T> cached(std::unordered_map<std::string, std::shared_ptr<const T>>& cache,
                                const std::string& path, const char* kind, Load load) {
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const T> out;
  if (!Engine::exists())
    log::error(std::string(kind) + " \"" + path + "\": no engine to read content from");
  else if (auto text = resources().readText(path))
    out = load(*text, path);
  else
    log::error(std::string(kind) + " \"" + path + "\": file not found");
  // Null results are stored as well, including the one from asking before an engine exists, so
  // such a path keeps returning null without another read until clear().
  cache.emplace(path, out);
  return out;
}
}  // namespace

void setSpriteSource(SpriteSource s) { source() = std::move(s); }
bool hasSpriteSource() { return bool(source()); }
Sprite findSprite(std::string_view name) { return source() ? source()(name) : Sprite{}; }

std::shared_ptr<const RigData> AnimAssets::rig(const std::string& path) {
  return cached(rigs_, path, "rig", [](std::string_view t, std::string_view n) { return loadRig(t, n); });
}

std::shared_ptr<const AnimatorController> AnimAssets::controller(const std::string& path) {
  return cached(controllers_, path, "animator",
                [](std::string_view t, std::string_view n) { return loadAnimatorController(t, n); });
}

std::shared_ptr<const PropertyClip> AnimAssets::clip(const std::string& path) {
  return cached(clips_, path, "clip", [](std::string_view t, std::string_view n) { return loadPropertyClip(t, n); });
}

void AnimAssets::clear() {
  rigs_.clear();
  controllers_.clear();
  clips_.clear();
  seen_.clear();
}

// The callers share this one set, so they prefix their keys ("event:", "param:", "hook:") to keep
// equal names of different kinds apart.
bool AnimAssets::firstTime(const std::string& key) { return seen_.insert(key).second; }

void deliverAnimEvent(GameObject& go, const AnimEvent& e) {
  // A handled event ends here; the once-only key is built and looked up only when sendMessage
  // reports no handler.
  if (go.sendMessage(e.name, e.arg)) return;
  if (animAssets().firstTime("event:" + e.name))
    log::warn("animation event \"" + e.name + "\" on \"" + go.name() + "\": no behaviour handles it");
}

AnimAssets& animAssets() {
  static AnimAssets a;
  return a;
}

}  // namespace eng
