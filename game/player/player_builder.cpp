#include "game/player/player_builder.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/core/hero.hpp"
#include "game/player/bullet_pools.hpp"
#include "game/player/flash_control.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"
#include "game/player/player_links.hpp"

namespace holdout {

namespace {

eng::GameObject& child(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 at) {
  auto& go = w.create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  return go;
}

eng::BoxCollider2D& sensor(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 size, eng::Vec2 centre, int layer) {
  auto& go = child(w, parent, name, {0, 0});
  go.setLayer(layer);
  auto& box = go.add<eng::BoxCollider2D>(size, centre);
  box.setTrigger(true);
  return box;
}

FlashControl& flashHolder(eng::World& w, eng::GameObject& guns, const char* name, const char* sprite) {
  auto& go = child(w, guns, name, {0.45f, 0.1f});
  auto& s = go.add<eng::SpriteRenderer>();
  s.setSprite(sprite);
  s.orderInLayer = 59;
  s.enabled = false;  // the gun-shot animation shows it
  return go.add<FlashControl>();
}

}  // namespace

eng::GameObject& BuildPlayer(eng::World& w, eng::Vec2 feet, const PlayerSetup& setup) {
  using namespace player_shape;
  const int playerLayer = eng::layers().define("player");
  eng::layers().define("Ground");

  auto& player = w.create("Player");
  player.setTag("Player");
  player.setLayer(playerLayer);
  player.transform().setPosition({feet.x, feet.y, 0});

  auto& body = player.add<eng::Body2D>(eng::BodyType::Dynamic);
  body.setFreezeRotation(true);
  auto& box = player.add<eng::BoxCollider2D>(kBodySize, eng::Vec2{0, kBodySize.y * 0.5f});
  // No friction, or the survivor would cling to walls in a jump.
  box.setFriction(0);

  auto& probe = child(w, player, "GroundRightPosition", {0, kFeetProbeHeight});
  sensor(w, player, "ToZombie", {0.6f, kBodySize.y}, {0, kBodySize.y * 0.5f}, playerLayer);
  sensor(w, player, "CarTrigger", {0.4f, 0.3f}, {0, 0.15f}, playerLayer);
  sensor(w, player, "BlockTrigger", {0.6f, kBodySize.y}, {0, kBodySize.y * 0.5f}, playerLayer);

  const int hero = setup.heroIndex >= 0 ? setup.heroIndex : (Hero::selHero ? Hero::selHero->index : 0);
  eng::GameObject* skeleton = setup.skeleton ? playerlink::BuildHeroSkeleton(player, hero) : nullptr;
  if (skeleton)
    if (auto* end = skeleton->findChild("WatchPointEnd")) end->transform().setLocalPosition({kWatchEnd.x, kWatchEnd.y, 0});

  // The pools sit where the skeleton holds its guns, beside its flash holders, so the weapon
  // records' bullet and flash positions share one origin.
  eng::GameObject* skeletonGuns = skeleton ? skeleton->findChild("Guns") : nullptr;
  auto& guns = skeletonGuns ? *skeletonGuns : child(w, player, "Guns", kGunHolder);
  BuildBulletPools(w, guns);
  auto& bullets = EnsureBulletsRoot(w);

  auto& pc = player.add<PlayerControl>();
  pc.MaxSpeedX = setup.maxSpeedX;
  pc.JumpPower = setup.jumpPower;
  pc.GroundRightPosition = &probe;

  auto& mh = player.add<MainHeroManager>();
  mh.attackMinimumDistance = setup.attackMinimumDistance;
  mh.BulletsPool = &bullets;
  mh.CollectBulletPools();
  if (!skeleton) {
    // Without a skeleton nothing hands over the kick line and the flash holders; the player
    // keeps its own so that kicking and shooting still work.
    mh.WatchPointStart = &child(w, player, "WatchPointStart", kWatchStart);
    mh.WatchPointEnd = &child(w, player, "WatchPointEnd", kWatchEnd);
    mh.otherGunFlash = &flashHolder(w, guns, "OtherGunFlash", "fx/muzzle_pistol");
    mh.shotGunFlash = &flashHolder(w, guns, "ShotGunFlash", "fx/muzzle_shotgun");
  }
  if (setup.faceLeft) pc.MyFlip.FlipX(player.transform(), true);
  return player;
}

}  // namespace holdout
