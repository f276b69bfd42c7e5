#pragma once
// Areas that change where characters are drawn against scenery: a draw-order area puts a
// character walking through it behind (or in front of) the scenery it governs, and a stairs area
// with its two approach areas decides whether the survivor steps onto the stairs (walkable and
// drawn with them) or passes by underneath.
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Collider2D;
class RendererComponent;
}  // namespace eng

namespace holdout {

// The order a character takes inside an area: one step on the far side of the scenery's
// default order from the target order.
int FarSideOrder(int defaultLayerOrder, int targetLayerOrder);

class DynamicSoringLayerChanger final : public eng::Behaviour {
  ENG_COMPONENT(DynamicSoringLayerChanger)
 public:
  int defaultLayerOrder = 0;
  int targetLayerOrder = 0;
  std::vector<eng::Ref<eng::RendererComponent>> rends;

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override;
};

class StairsSortingLayer final : public eng::Behaviour {
  ENG_COMPONENT(StairsSortingLayer)
 public:
  int defaultLayerOrder = 0;
  int targetLayerOrder = 0;
  std::vector<eng::Ref<eng::RendererComponent>> rends;
  bool isDownDir = false;
  eng::Ref<eng::Collider2D> col;  // the stairs' walkable line, on only while the survivor uses them

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override;
};

class StairsSortingLayersTrigger final : public eng::Behaviour {
  ENG_COMPONENT(StairsSortingLayersTrigger)
 public:
  bool isDownDir = false;
  eng::Ref<StairsSortingLayer> stairs;

  void onTriggerEnter(eng::Collider2D& other) override;
  void remapRefs(const eng::CloneMap& map) override;
};

// Lists the scene's renderers before its first frame and keeps nothing.
class SpriteCullingStreaming final : public eng::Behaviour {
  ENG_COMPONENT(SpriteCullingStreaming)
 public:
  void start() override;
};

}  // namespace holdout
