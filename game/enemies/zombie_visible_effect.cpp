/*
 * Passes the engine's visibility callback on to the shared sound helper.
 */
#include "game/enemies/zombie_visible_effect.hpp"

#include "game/enemies/enemy_links.hpp"

namespace holdout {

void ZombieVisibleEffect::onBecameVisible() { enemylink::PlaySound(kSound); }

}  // namespace holdout
