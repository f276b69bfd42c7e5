// The survivor against a standard zombie: the kick reaches it and hurts it, bullets reach it
// through its hit area, and its bounty event reaches the weapon manager.
#include <gtest/gtest.h>

#include "game/enemies/enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/player/player_test_scene.hpp"

namespace holdout::test {
namespace {

class AgainstZombie : public PlayerScene {
 protected:
  Enemy& zombie(float x, float health = 10) {
    ZombieSetup z;
    z.faceLeft = true;
    z.health = health;
    auto& go = BuildZombie(world(), {x, 0.02f}, z);
    return *Enemy::Of(go);
  }
  void bareSurvivor(int slot, int definition) {
    equip(slot, definition, 200);
    PlayerSetup bare;
    bare.skeleton = false;
    spawn(0, bare);
  }
};

TEST_F(AgainstZombie, KickTakesTwoHealthAndStunsIt) {
  auto& z = zombie(1.5f);
  bareSurvivor(1, kUsp);
  int kicks = 0;
  auto id = PlayerControl::kickEnemy.add([&](int) { ++kicks; });
  seconds(0.5f);
  PlayerControl::kickEnemy.remove(id);
  ASSERT_EQ(kicks, 1);
  EXPECT_FLOAT_EQ(z.Health, 10 - PlayerControl::KICK_DAMAGE);
  EXPECT_GT(z.timerAfterKick, 0);
}

TEST_F(AgainstZombie, BulletsReachItThroughItsHitArea) {
  auto& z = zombie(4, 100);
  bareSurvivor(1, kUsp);
  mh().weaponDB[1].CritChance[0] = -1;  // no critical hits: every hit is the base damage
  mh().MakeShoot();
  seconds(1);
  EXPECT_FLOAT_EQ(z.Health, 100 - 2);
  EXPECT_EQ(activeGroups(mh().PistolBullet), 0);
}

TEST_F(AgainstZombie, BountyEventReachesTheSessionCash) {
  bareSurvivor(1, kUsp);
  Enemy::AddCash(20);
  Enemy::AddCash(5);
  EXPECT_EQ(mh().SessionCash(), 25);
  EXPECT_EQ(mh().CacheCash(), 20);
}

}  // namespace
}  // namespace holdout::test
