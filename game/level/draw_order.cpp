/*
 * Changes the draw order of characters while they stand inside trigger areas, so that they pass
 * behind or in front of scenery. Both kinds of area give their scenery the default order at start,
 * put an entering character on the side FarSideOrder picks, and reset it on exit. An approach
 * trigger only writes isDownDir on its stairs area. The stairs area reads that flag at the moment
 * the survivor enters, so it has to be set before then.
 */
#include "game/level/draw_order.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/draw_types.hpp"
#include "game/enemies/enemy.hpp"
#include "game/player/player_control.hpp"
#include "game/player/sorting_layer_changer_helper.hpp"

namespace holdout {

namespace {

void applyDefault(std::vector<eng::Ref<eng::RendererComponent>>& rends, int order) {
  for (auto& r : rends)
    if (r) r->orderInLayer = order;
}

SortingLayerChangerHelper* playerChanger() { return PlayerControl::s ? PlayerControl::s->LayerChanger() : nullptr; }

// The living zombie whose body this collider is, if it is one.
Enemy* livingZombie(eng::Collider2D& other) {
  // The layer test comes first, so Enemy::Of is asked only about objects on "SepEnemy".
  if (other.gameObject().layer() != eng::layers().index("SepEnemy")) return nullptr;
  Enemy* e = Enemy::Of(other.gameObject());
  return e && e->Health > 0 ? e : nullptr;
}

}  // namespace

int FarSideOrder(int defaultLayerOrder, int targetLayerOrder) {
  // Default 5 and target 10 give s = 1 and an order of 4; default 5 and target 2 give s = -1 and
  // 6. Equal orders count as positive, so 5 and 5 give 4.
  const int s = targetLayerOrder - defaultLayerOrder < 0 ? -1 : 1;
  return defaultLayerOrder - s;
}

void DynamicSoringLayerChanger::start() { applyDefault(rends, defaultLayerOrder); }

void DynamicSoringLayerChanger::onTriggerEnter(eng::Collider2D& other) {
  const int order = FarSideOrder(defaultLayerOrder, targetLayerOrder);
  if (other.gameObject().compareTag("Player")) {
    eng::log::info("Player entered order changer at: " + std::to_string(eng::time().time()));
    if (auto* c = playerChanger()) {
      // The reset comes before the change, so where areas overlap the one entered last sets the
      // order.
      c->ResetRendOrder();
      c->ChangeRendOrder(order);
    }
    return;
  }
  if (Enemy* e = livingZombie(other)) {
    auto* c = e->LayerChanger();
    c->ResetRendOrder();
    c->ChangeRendOrder(order);
  }
}

void DynamicSoringLayerChanger::onTriggerExit(eng::Collider2D& other) {
  if (other.gameObject().compareTag("Player")) {
    if (auto* c = playerChanger()) c->ResetRendOrder();
    return;
  }
  if (Enemy* e = livingZombie(other)) e->LayerChanger()->ResetRendOrder();
}

void DynamicSoringLayerChanger::remapRefs(const eng::CloneMap& map) { map.remap(rends); }

void StairsSortingLayer::start() {
  applyDefault(rends, defaultLayerOrder);
  // Nobody is on the stairs yet: the street under them stays open.
  if (col) col->setEnabled(false);
}

void StairsSortingLayer::onTriggerEnter(eng::Collider2D& other) {
  // With isDownDir false he passes underneath: neither the walkable line nor his draw order
  // changes.
  if (!other.gameObject().compareTag("Player") || !isDownDir) return;
  if (col) col->setEnabled(true);
  if (auto* c = playerChanger()) c->ChangeRendOrder(FarSideOrder(defaultLayerOrder, targetLayerOrder));
}

void StairsSortingLayer::onTriggerExit(eng::Collider2D& other) {
  // The exit does not ask for isDownDir, since the flag may have changed while he was inside and
  // the line must be switched off either way.
  if (!other.gameObject().compareTag("Player")) return;
  if (col) col->setEnabled(false);
  if (auto* c = playerChanger()) c->ResetRendOrder();
}

void StairsSortingLayer::remapRefs(const eng::CloneMap& map) {
  map.remap(rends);
  map.remap(col);
}

void StairsSortingLayersTrigger::onTriggerEnter(eng::Collider2D& other) {
  if (other.gameObject().compareTag("Player") && stairs) stairs->isDownDir = isDownDir;
}

void StairsSortingLayersTrigger::remapRefs(const eng::CloneMap& map) { map.remap(stairs); }

void SpriteCullingStreaming::start() {
  // Scenes carry it for its listing alone; it changes nothing.
  (void)gameObject().world().findObjectsOfType<eng::RendererComponent>().size();
}

}  // namespace holdout
