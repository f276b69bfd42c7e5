#include "game/enemies/enemy_bullet_controll.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/enemy_links.hpp"

namespace holdout {

namespace {
constexpr const char* kBack = "BackToPool";
}

void EnemyBulletControll::start() { layer = eng::layers().index("player"); }

void EnemyBulletControll::onEnable() {
  if (!thisTransf) thisTransf = &transform();
  if (!anim) anim = gameObject().getInChildren<eng::Animator>(true);
  if (anim) anim->setBool("IsShoot", true);
  // Off the muzzle, where it was fired, facing no way at all: it flies along the world's x,
  // drawn the way it goes.
  const eng::Vec3 at = transform().position();
  gameObject().setParent(nullptr, true);
  transform().setPosition(at);
  transform().setRotation({});
  transform().setLocalScale({direction < 0 ? -1.f : 1.f, 1, 1});
  invoke(kBack, kLife, [this] { BackToPool(); });
}

void EnemyBulletControll::onDisable() { cancelInvoke(kBack); }

void EnemyBulletControll::update() {
  const eng::Vec3 p = transform().position();
  transform().setPosition({p.x + direction * speed * eng::time().delta(), p.y, p.z});
}

void EnemyBulletControll::onTriggerEnter(eng::Collider2D& other) {
  if (!gameObject().activeSelf()) return;
  if (layer < 0) layer = eng::layers().index("player");
  auto& go = other.gameObject();
  if (go.layer() == layer && go.name() == "ToZombie" && !enemylink::PlayerDead()) {
    if (enemylink::PlayerAlive() && !enemylink::LevelEnded() && enemylink::HudPresent()) {
      enemylink::SetHeroAnimBool("TakeDamageB", true);
      enemylink::DamagePlayer(damage);
      enemylink::SetPlayerBlood();
    }
    BackToPool();
    return;
  }
  // The survivor's own body is no wall: whether he is hit is his hit area's to say, whichever
  // of his shapes the bullet meets first.
  if (go.root().compareTag("Player")) return;
  if (!other.isTrigger() && go.tag() != "IgnoreBullets") Struck();
}

void EnemyBulletControll::Struck() {
  if (auto* burst = impact.get()) {
    const eng::Vec3 p = transform().position();
    burst->transform().setPosition(p);
    burst->setActive(false);
    burst->setActive(true);
  }
  BackToPool();
}

void BriefFlash::onEnable() {
  invoke("Hide", seconds, [this] { gameObject().setActive(false); });
}

void BriefFlash::onDisable() { cancelInvoke("Hide"); }

void EnemyBulletControll::BackToPool() {
  if (gameObject().activeSelf()) gameObject().setActive(false);
}

}  // namespace holdout
