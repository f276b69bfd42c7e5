#pragma once
// Physics layers: 32 named slots, and the matrix of which layer pairs meet.
//
// Invariants:
// - The matrix is symmetric; a fresh table has every pair meeting.
// - Names are unique; an unnamed slot reads as "".
// - Index 0 is "Default" and 1 is "Ignore Raycast"; the game names the rest from data.
// - A mask has bit i set for layer i.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 1;
  // Everything but "Ignore Raycast": what queries see unless told otherwise.
  static constexpr LayerMask kDefaultQueryMask = ~(LayerMask(1) << kIgnoreRaycast);

  Layers();

  int index(std::string_view name) const;  // -1 when no slot has that name
  const std::string& name(int layer) const;
  // False (and a log line) when the index is out of range or another slot has the name.
  bool setName(int layer, std::string name);
  // The slot with that name, naming the first free slot when new; -1 when all 32 are named.
  int define(std::string_view name);
  // Bits of the named layers; unknown names are logged and contribute nothing.
  LayerMask mask(std::initializer_list<std::string_view> names) const;
  static LayerMask bit(int layer) { return layer >= 0 && layer < kCount ? LayerMask(1) << layer : 0; }

  bool collides(int a, int b) const;
  // The run-time switch for one pair; whoever switches it off switches it back.
  void setCollides(int a, int b, bool on);
  LayerMask collisionMask(int layer) const;

  // A whole table: {"names": ["Default", "Ignore Raycast", "player", ...] or {"8": "Boss"},
  //                 "collide": {...as loadMatrix...}}. Names are applied before the matrix.
  bool load(const nlohmann::json& doc, std::string_view source);
  // {"player": ["Ground", "Boss"], ...}: a pair meets when either side lists the other; a layer
  // without an entry meets every layer that does not leave it out. All or nothing: on bad data
  // (unknown name, wrong type) the table is unchanged and the reason is logged with the source.
  bool loadMatrix(const nlohmann::json& matrix, std::string_view source);

  // Bumped on every change of the matrix; the physics system refilters lazily.
  std::uint64_t revision() const { return revision_; }
  // Pairs switched since the last take; all = true when the whole matrix changed.
  struct Changes {
    bool all = false;
    std::vector<std::pair<int, int>> pairs;
  };
  Changes takeChanges();

 private:
  std::string names_[kCount];
  LayerMask rows_[kCount];
  std::uint64_t revision_ = 1;
  Changes changes_;
};

}  // namespace eng
