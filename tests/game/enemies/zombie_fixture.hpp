/*
 * Prepares the world each zombie test runs in and gives the tests short calls to change it. SetUp
 * creates the street, the survivor and the HUD once per test; a test then adds zombies, places the
 * survivor, runs the first frame with begin, and arms a weapon where it needs one. The survivor
 * waits far away until placePlayer moves him, so a zombie that is only built stays asleep. The raw
 * pointers kept here belong to the test's world and are valid only until TearDown.
 */
#pragma once
// A flat street with a stand-in survivor (body on "player", the hero manager with a weapon of
// the test's choice), the level's HUD and figure-less zombies whose animators carry only the
// zombie's parameters, so every rule can be watched without the figure's own transitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/enemies/simple_zombie_enemy.hpp"
#include "game/enemies/zombie_builder.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/main_hero_manager.hpp"
#include "support/engine_fixture.hpp"

namespace holdout::test {

// Wraps a parameter list in a controller with one state and no transitions, so a parameter keeps
// what the game code wrote. Text that fails to load marks the test as failed under the given name,
// but does not stop it.
inline std::shared_ptr<const eng::AnimatorController> ParamsOnly(const char* name, const char* params) {
  const std::string text = std::string(R"({"parameters": [)") + params + R"(], "states": [{"name": "idle"}]})";
  auto c = eng::loadAnimatorController(text, name);
  EXPECT_TRUE(c) << name;
  return c;
}

inline std::shared_ptr<const eng::AnimatorController> ZombieParams() {
  // Loaded once and shared by the zombies of all tests, which works because the controller is
  // const and each animator holds its own values. The default of -1 tells a float that was never
  // written from a real 0.
  static auto c = ParamsOnly("zombie-params",
                             R"({"name": "isWalk", "type": "bool"}, {"name": "isAttack", "type": "bool"},
                                {"name": "isKicked", "type": "bool"}, {"name": "isIdle", "type": "bool"},
                                {"name": "isNonCritical", "type": "bool"}, {"name": "isDie", "type": "bool"},
                                {"name": "CritOrNot", "type": "float", "default": -1},
                                {"name": "ShootType", "type": "float", "default": -1},
                                {"name": "PistolHead", "type": "bool"}, {"name": "GunHead", "type": "bool"})");
  return c;
}

class ZombieTest : public testing_support::EngineTest {
 protected:
  static constexpr float kStreet = 0;  // the street's surface

  void SetUp() override {
    EngineTest::SetUp();
    hero.health = 10;
    hero.maxHealth = 10;
    Hero::selHero = &hero;
    // The layers must exist before their indexes are looked up for the street and the survivor
    // below.
    EnsureEnemyLayers();
    eng::Batch batch(world());
    auto& ground = world().create("Street");
    ground.setLayer(eng::layers().index("Ground"));
    // The box is 2 high with its centre 1 below the street, so its top lies exactly at kStreet.
    ground.add<eng::BoxCollider2D>(eng::Vec2{200, 2}, eng::Vec2{0, kStreet - 1});

    auto& player = world().create("Player");
    player.setTag("Player");
    player.setLayer(eng::layers().index("player"));
    player.transform().setPosition({kFar, kStreet, 0});
    player.add<eng::Body2D>(eng::BodyType::Kinematic);
    // Raising the box by half its height puts the survivor's origin at his feet, so placePlayer
    // takes the height he stands on.
    player.add<eng::BoxCollider2D>(eng::Vec2{0.5f, 1.75f}, eng::Vec2{0, 0.875f});
    hm = &player.add<MainHeroManager>();
    heroAnim = &player.add<eng::Animator>();
    heroAnim->setController(ParamsOnly("hero-params", R"({"name": "TakeDamageB", "type": "bool"},
                                                          {"name": "TakeDamagePlaceB", "type": "bool"})"));
    hm->Anim = heroAnim;
    // The local reference hides the member of the same name, hence the this.
    this->player = &player;

    hud = &world().create("Managers").add<InterfaceManager>();
  }

  void TearDown() override {
    // The global pointer leads to a member of this fixture and would dangle once the test object
    // is gone.
    Hero::selHero = nullptr;
    EngineTest::TearDown();
  }

  // The HUD takes the survivor's health at its first frame; tests start from there.
  void begin() {
    frames(1);
    hud->health = 10;
  }

  // The setup is a copy, and its figure and faceLeft are overwritten here, so the facing must be
  // passed as an argument; a value set in the setup has no effect.
  SimpleZombieEnemy& zombie(float x, bool faceLeft = false, ZombieSetup setup = {}) {
    setup.figure = false;
    setup.faceLeft = faceLeft;
    eng::Batch batch(world());
    auto& go = BuildZombie(world(), {x, kStreet}, setup);
    auto& anim = go.add<eng::Animator>();
    anim.setController(ZombieParams());
    auto& z = *go.get<SimpleZombieEnemy>();
    auto& head = world().create("BloodInHead", &go).add<eng::Animator>();
    head.setController(ParamsOnly("head-params", R"({"name": "Shoot", "type": "bool"})"));
    // The animators for the blood are attached by hand, since the zombie is built without a
    // figure, and tests read their parameters to see which splash was fired.
    z.BloodInHeadAnim = &head;
    auto& front = z.BloodFrontTrans->add<eng::Animator>();
    front.setController(ParamsOnly("front-params", R"({"name": "hit", "type": "trigger"})"));
    z.BloodFrontAnim = &front;
    return z;
  }

  void placePlayer(float x, float y = kStreet) {
    player->transform().setPosition({x, y, 0});
    // Passes the new place to physics at once, so sight checks do not find the survivor where he
    // stood before.
    eng::physics().syncTransforms();
  }

  // A weapon of that type in the slot, in hand; crit 1 makes every bullet critical, 0 none.
  void arm(int slot, Weapon::WeaponType type, int damage = 3, float crit = 0) {
    const auto s = std::size_t(slot);
    hm->weapon[s] = std::make_shared<WareHouseItem>(10000001);
    // Starts from an empty weapon so nothing from an earlier arm of the same slot remains.
    hm->weaponDB[s] = Weapon{};
    hm->weaponDB[s].WeaponTypeE = type;
    // Each level gets the same numbers, so the result does not depend on the weapon's level.
    hm->weaponDB[s].Damage.fill(damage);
    hm->weaponDB[s].CritChance.fill(crit);
    hm->weaponLevel[s] = 0;
    hm->weaponInHand = slot;
  }

  static bool boolOf(const eng::Animator* a, const char* name) { return a && a->getBool(name); }
  // A missing animator gives a number no test expects, so the check fails instead of crashing.
  static float floatOf(const eng::Animator* a, const char* name) { return a ? a->getFloat(name) : -99.f; }
  static eng::Animator* animOf(const Enemy& z) { return z.Anim.get(); }

  // World heights of a zombie's body, as the bullets see them.
  static constexpr float kHeadHeight = 1.7f;
  static constexpr float kBellyHeight = 0.8f;
  static constexpr float kFar = 60;  // well beyond any zombie's thinking

  Hero hero;
  eng::GameObject* player = nullptr;
  MainHeroManager* hm = nullptr;
  eng::Animator* heroAnim = nullptr;
  InterfaceManager* hud = nullptr;
};

}  // namespace holdout::test
