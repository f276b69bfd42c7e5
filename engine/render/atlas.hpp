#pragma once
// Sprites by name from the baked atlases: "atlases/<atlas>.json" beside its page images, each
// region with its place on a page, pivot and pixels per unit. A name is "atlas/region"; the
// region part may itself contain '/'.
//
// A missing atlas or region is logged once per name, with the path, and answered with the
// magenta/black checker so the gap is visible and the game goes on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/draw_types.hpp"

namespace eng {

class Textures;

class Atlases {
 public:
  explicit Atlases(Textures& textures);

  Sprite sprite(std::string_view name);
  Sprite sprite(std::string_view atlas, std::string_view region);
  // Without logging or placeholders: is it there?
  bool has(std::string_view name);
  // Reads an atlas now rather than at its first sprite; false when it cannot be read.
  bool load(std::string_view atlas);
  // The region names of an atlas, sorted (empty when missing).
  std::vector<std::string> regions(std::string_view atlas);

  // Told about every page texture as its atlas is read (the window backend uploads it then,
  // rather than mid-game at its first sprite).
  void setPageListener(std::function<void(TextureId)> fn) { onPage_ = std::move(fn); }

  // The checker, sized one world unit, named as asked.
  Sprite placeholder(std::string_view name);
  static std::string pathOf(std::string_view atlas) { return "atlases/" + std::string(atlas) + ".json"; }

 private:
  struct Atlas {
    bool ok = false;
    std::unordered_map<std::string, Sprite> regions;
  };
  Atlas& get(std::string_view atlas);
  Textures& textures_;
  std::unordered_map<std::string, std::unique_ptr<Atlas>> atlases_;
  std::unordered_set<std::string> reported_;
  TextureId checker_ = 0;
  std::function<void(TextureId)> onPage_;
};

}  // namespace eng
