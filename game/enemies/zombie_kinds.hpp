#pragma once
// What sets each kind's scene object apart: its figure and the behaviour with its own parts
// (the shooter's muzzle, aim point and bullets, the shield zombie's shield).
#include "game/enemies/shooting_zombie.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/enemies/zombie_skeleton.hpp"

namespace holdout {

ZombieLook ZombieLookFor(ZombieKind kind);
// Adds the kind's behaviour with its parts to a zombie whose body, areas and figure stand.
Enemy& AddZombieBehaviour(eng::GameObject& zombie, const ZombieSetup& setup);
// The enemy bullets' layer: they meet the survivor and the solid world, nothing of the crowd.
int EnemyBulletLayer();
// One pooled enemy bullet (hidden) under pool at a local point, with its impact burst when the
// figures are drawn; anything that fires enemy bullets takes them from here.
ShootingZombie::Bullet AddEnemyBullet(eng::GameObject& pool, int i, eng::Vec2 at, float speed, float damage, bool figure);

}  // namespace holdout
