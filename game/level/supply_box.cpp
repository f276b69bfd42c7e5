/*
 * Opens a kicked box and hands out its contents through a chain of callbacks. The player's contact
 * starts a timer, the timer calls BoxAction, and that gives one portion and spawns a pop-up under
 * the box. When the pop-up's life ends it calls BoxAction again, so the pop-ups themselves set the
 * pace. The remaining clip counts carry the state from one step to the next, and the chain ends
 * when a step destroys the box.
 */
#include "game/level/supply_box.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/level/level_prefabs.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void AmmoAdd::onEnable() { BoxC = gameObject().getInParent<BoxController>(); }

void AmmoAdd::update() {
  // Stops a pop-up that has already ended from asking for a second portion if it is updated again.
  if (age >= kLife) return;
  const float dt = eng::time().delta();
  age += dt;
  transform().translate({0, 1.2f * dt, 0}, eng::Space::World);
  // Fully opaque for the first half, then a linear fade: at age 0.6 of 0.8 the alpha is 2 * (1 -
  // 0.75) = 0.5.
  if (auto* sr = gameObject().get<eng::SpriteRenderer>()) sr->setAlpha(eng::clamp01(2.f * (1.f - age / kLife)));
  if (age >= kLife) AfterAnimAction();
}

void AmmoAdd::AfterAnimAction() {
  if (BoxC) BoxC->BoxAction();
  gameObject().world().destroy(&gameObject());
}

void BoxController::start() {
  auto& w = gameObject().world();
  if (auto* go = w.findWithTag("Player")) {
    player = go->get<PlayerControl>();
    heroManager = go->get<MainHeroManager>();
  }
  if (auto* go = w.find("Managers")) interfaceM = go->get<InterfaceManager>();
  uiComponent = gameObject().child(0);
}

void BoxController::onTriggerStay(eng::Collider2D& other) {
  if (trig || !other.gameObject().compareTag("Player")) return;
  if (!player) player = other.gameObject().getInParent<PlayerControl>();
  if (!heroManager) heroManager = other.gameObject().getInParent<MainHeroManager>();
  // Leaves trig unset while the player cannot jump, so a later contact can still open the box;
  // once trig is set, contacts do nothing more.
  if (!player || !player->CanJump) return;
  trig = true;
  player->KickAction();
  if (auto* anim = gameObject().get<eng::Animator>()) anim->setBool("IsWork", true);
  if (auto* sr = gameObject().get<eng::SpriteRenderer>()) sr->setSprite(openedSprite);
  SoundManager::PlaySound("GameSounds/BreakingBox");
  // The box's opening gives the first portion; each pop-up's end asks for the next.
  invoke("BoxAction", kOpenTime, [this] { BoxAction(); });
}

bool BoxController::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "BoxAction") {
    BoxAction();
    return true;
  }
  return Behaviour::handleMessage(name, arg);
}

void BoxController::BoxAction() {
  if (gameObject().pendingDestroy()) return;
  eng::log::info("Boxxxxxxxxxxxx");
  if (Type == BoxType::AMMO_BOX)
    ammoStep();
  else
    provisionStep();
}

void BoxController::ammoStep() {
  if (!heroManager) return gone();
  auto& hm = *heroManager;
  const bool hasMain = bool(hm.weapon[0]), hasSecondary = bool(hm.weapon[1]);
  const auto mainType = hm.weaponDB[0].WeaponTypeE;
  using WT = Weapon::WeaponType;
  // Returns on each path, so with this kind of main weapon the secondary weapon gets nothing from
  // the box.
  if (hasMain && mainType == WT::ShotGun_Rifle) {
    if (CountClipToShotgun <= 0) return gone();
    popUp(AmmoSprites[3]);
    hm.AddAmmo(0, CountAmmoToOther);
    --CountClipToShotgun;
    return;
  }
  // With the default counts and both weapons, calls 1 and 2 give slot 1 its 10 each, calls 3 to 5
  // give slot 0 its 10 each, and the sixth finds both counts at 0 and destroys the box. With no
  // secondary weapon the first call already ends here.
  if (CountClipToPistol != 0 || !hasMain || CountClipToOther <= 0) {
    if (!hasSecondary || CountClipToPistol <= 0) return gone();
    popUp(AmmoSprites[0]);
    hm.AddAmmo(1, CountAmmoToPistol);
    --CountClipToPistol;
    return;
  }
  const std::string& icon = mainType == WT::Automat          ? AmmoSprites[2]
                            : mainType == WT::Pistol_Automat ? AmmoSprites[1]
                                                             : AmmoSprites[0];
  popUp(icon);
  hm.AddAmmo(0, CountAmmoToOther);
  --CountClipToOther;
}

void BoxController::provisionStep() {
  if (!interfaceM) return gone();
  if (countClipMedkit > 0) {
    popUp(medkitSprite);
    interfaceM->medkit += countMedkit;
    interfaceM->RefreshMedkits();
    --countClipMedkit;
    return;
  }
  if (CountClipProvision <= 0) return gone();
  popUp(ProvisionSprite);
  interfaceM->AddFood(CountProvision);
  // The last food goes with the box, its pop-up unseen.
  if (--CountClipProvision == 0) gone();
}

void BoxController::popUp(const std::string& icon) {
  // Either parent keeps the pop-up inside the box's hierarchy, which is how AmmoAdd finds its
  // BoxController by searching upwards.
  eng::GameObject* parent = uiComponent ? uiComponent.get() : &gameObject();
  auto& pop = gameObject().world().create("AmmoAdd", parent);
  pop.transform().setLocalPosition({0, 0, 0});
  auto& sr = pop.add<eng::SpriteRenderer>();
  sr.setSprite(icon);
  sr.sortingLayer = level_draw::kFront;
  sr.orderInLayer = 50;
  pop.add<AmmoAdd>();
}

void BoxController::gone() { gameObject().world().destroy(&gameObject()); }

}  // namespace holdout
