/*
 * Runs the camp's survivor list and the page of a single survivor, with its weapons, healing and
 * revival. RebuildHeroCells clones a cell for each hero index and Init ties the cell to that entry
 * of the game manager's hero list. A click on a living survivor selects the hero and opens the
 * page, while a click on a dead one leads to the defibrillator question. The page works on
 * Hero::selHero, so a hero has to be selected before OpenPanelTwo runs. HeroVisualization swaps
 * the standing figure when the hero changes, and LivingRoomsControl arms that figure through
 * ChangeWeapon. Buttons reach both classes as named messages in handleMessage.
 */
#include "game/camp/living_rooms.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/camp/base_control.hpp"
#include "game/camp/camp_figure.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/training_field.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"

namespace holdout {

namespace {

void setLabel(const eng::Ref<eng::Label>& l, const std::string& text) {
  if (l) camp::SetText(*l, text);
}

void setPicture(eng::Image* img, const std::string& name) {
  if (!img) return;
  img->sprite = camp::LoadSprite(name);
}

// The survivor's portraits in the camp atlas.
std::string portrait(int index, bool dead) {
  // The index picks the face and the suffix the state: portrait(3, true) asks for
  // "portraits/survivor3_dead".
  return camp::SpriteName("portraits/survivor" + std::to_string(index) + (dead ? "_dead" : ""));
}

// The readable picture of a weapon in a slot: the shop's icon.
std::string slotPicture(const WareHouseItem& item) { return item.sWeaponIcon.empty() ? item.sWeaponBig : item.sWeaponIcon; }

}  // namespace

// ---- HeroItem ----

void HeroItem::Init(int ind_, TrainingFieldControl* TFControl_, LivingRoomsControl* LRControl_) {
  // Either control may be null. The pair decides where a click leads: OnButtonOpen passes the hero
  // to each control that is set.
  TFControl = TFControl_;
  LRControl = LRControl_;
  index = ind_;
  // The cell points at the hero inside the manager's list and holds no copy, so changes made
  // through it are changes to the game state. An index outside the list leaves the hero null, and
  // the cell then stays closed.
  hero = GM::s && ind_ >= 0 && ind_ < int(GM::s->heroes.size()) ? &GM::s->heroes[std::size_t(ind_)] : nullptr;
  IsOpen = false;
  const int places = Costs::Profit(BUILDING_TYPE::LIFEHOUSE, AccountData::Building(BUILDING_TYPE::LIFEHOUSE));
  // The living house's profit at its present level is the number of open places. With 3 places,
  // cells 0 to 2 open and cell 3 onwards shows the closed cover, even if a hero exists at that
  // index.
  if (hero && ind_ < places) {
    IsOpen = true;
    hero->active = true;
    HeroSpritesLive = portrait(ind_, false);
    HeroSpritesDead = portrait(ind_, true);
    draw();
    setLabel(HeroLevelT, std::to_string(hero->heroLevel));
  } else {
    camp::Show(Close.get());
    for (auto* part : {DeadIcon.get(), HealthGO.get(), LevelDesc.get(), Plus.get(), ButtonOpen.get()}) camp::Hide(part);
    if (HeroName) camp::Hide(&HeroName->gameObject());
    if (HeroLevelT && HeroLevelT->gameObject().parent()) camp::Hide(HeroLevelT->gameObject().parent());
    if (AvatarIconI) camp::Hide(&AvatarIconI->gameObject());
  }
}

// A closed cell is skipped here because draw hides the closed cover and would make the place look
// open.
void HeroItem::onEnable() {
  if (IsOpen) draw();
}

// Draws the survivor as living first, then lets zero health override the portrait and show the
// dead icon. It shows again every part that Init hides on a closed cell, so a cell can go from
// closed to open without being rebuilt.
void HeroItem::draw() {
  if (!hero) return;
  camp::Hide(Close.get());
  if (HeroName) {
    camp::Show(&HeroName->gameObject());
    setLabel(HeroName, camp::Loc(hero->name[0]));
  }
  setLabel(HeroLevelT, std::to_string(hero->heroLevel));
  for (auto* part : {LevelDesc.get(), Plus.get(), HealthGO.get(), ButtonOpen.get()}) camp::Show(part);
  if (HeroLevelT && HeroLevelT->gameObject().parent()) camp::Show(HeroLevelT->gameObject().parent());
  if (AvatarIconI) {
    camp::Show(&AvatarIconI->gameObject());
    setPicture(AvatarIconI.get(), HeroSpritesLive);
  }
  camp::Hide(DeadIcon.get());
  // Each pip stands for one point of health and the pips past maxHealth are hidden. With health
  // 2.5 of 4, pips 0 and 1 are full, pip 2 is half filled, pip 3 is empty, and pips 4 to 14 are
  // hidden.
  for (int p = 0; p < 15; ++p) {
    const bool shown = p < hero->maxHealth;
    camp::Show(OffHealth[std::size_t(p)].get(), shown);
    if (auto& fill = OnHealth[std::size_t(p)]) {
      camp::Show(&fill->gameObject(), shown);
      if (shown) fill->fillAmount = std::clamp(hero->health - float(p), 0.f, 1.f);
    }
  }
  if (HealthT) HealthT->setText(camp::HealthFigure(*hero));
  // Picks the last visible pip: maxHealth 4 gives index 3. The clamp keeps the index inside the
  // array when maxHealth is 0 or larger than the number of pips.
  camp::PlaceAfterPip(HealthT.get(), OffHealth[std::size_t(std::clamp(hero->maxHealth, 1, int(OffHealth.size())) - 1)].get());
  if (hero->health <= 0) {
    camp::Show(DeadIcon.get());
    setPicture(AvatarIconI.get(), HeroSpritesDead);
  }
}

void HeroItem::OnButtonOpen() {
  if (!IsOpen || !hero) return;
  if (hero->health <= 0) {
    LivingRoomsControl* lr = LRControl.get();
    // A cell built without a living rooms control borrows the one held by the base, since the
    // revival question and its answer live there.
    if (!lr && BaseControl::s) lr = BaseControl::s->LivingRooms.get();
    if (!lr) return;
    // The cell has to be remembered before the question opens, because ResurrectionHero learns
    // from it whom to revive.
    lr->lastSelectedHeroCell = this;
    lr->OpenDefebliratorConfirm();
    return;
  }
  if (TFControl) TFControl->OpenHero(hero);
  if (LRControl) LRControl->OpenHero(hero);
}

// Gives back full health and redraws the cell. It does not check for or take a defibrillator;
// ResurrectionHero does both before calling it.
void HeroItem::ResurectThisHero() {
  if (!hero) return;
  camp::SaveOnce batch;
  hero->health = float(hero->maxHealth);
  hero->active = true;
  draw();
  camp::SaveOnce::Save();
}

bool HeroItem::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnButtonOpen") {
    OnButtonOpen();
    return true;
  }
  return Behaviour::handleMessage(name, arg);
}

void HeroItem::remapRefs(const eng::CloneMap& map) {
  for (auto* r : {&Close, &DeadIcon, &HealthGO, &LevelDesc, &Plus, &ButtonOpen}) map.remap(*r);
  map.remap(AvatarIconI);
  map.remap(HeroName);
  map.remap(HeroLevelT);
  for (auto& p : OffHealth) map.remap(p);
  for (auto& p : OnHealth) map.remap(p);
  map.remap(HealthT);
}

// ---- HeroVisualization ----

CampFigure* HeroVisualization::figure() const { return skeleton ? skeleton->get<CampFigure>() : nullptr; }

void HeroVisualization::UpdateVis() {
  if (Hero::selHero) UpdateVis(*Hero::selHero);
}

// Builds a new figure only if the present one belongs to another hero, so repeated calls for the
// same hero are cheap. A figure whose name ends in "(old)" has been retired and never counts as
// the present one.
void HeroVisualization::UpdateVis(const Hero& hero) {
  eng::GameObject* parent = skeleton ? skeleton->parent() : &gameObject();
  if (!parent) return;
  if (CampFigure* f = figure(); f && f->heroIndex == hero.index && !skeleton->name().ends_with("(old)")) return;
  eng::GameObject* old = skeleton.get();
  const CampFigure* was = figure();
  // The new figure takes over the height of the one it replaces, or 230 if there was none to
  // measure.
  auto& fresh = BuildCampFigure(gameObject().world(), *parent, hero.index, was ? was->height : 230.f);
  if (old) {
    // Anchors, pivot, position, size and scale are copied so that the new figure stands exactly
    // where the old one stood, whatever layout the window gave it.
    if (auto* from = old->get<eng::RectTransform>())
      if (auto* to = fresh.get<eng::RectTransform>()) {
        to->setAnchors(from->anchorMin(), from->anchorMax());
        to->setPivot(from->pivot());
        to->setAnchoredPosition(from->anchoredPosition());
        to->setSizeDelta(from->sizeDelta());
      }
    fresh.transform().setLocalScale(old->transform().localScale());
    // The old figure is renamed and hidden before it is destroyed, so it can neither pass for the
    // current one nor show beside its replacement.
    old->setName(old->name() + "(old)");
    old->setActive(false);
    gameObject().world().destroy(old);
  }
  fresh.transform().setAsFirstSibling();
  skeleton = &fresh;
}

// With isBase set, the figure does not follow the selected hero on enable and changes only when
// UpdateVis is called.
void HeroVisualization::onEnable() {
  if (!isBase) UpdateVis();
}

void HeroVisualization::remapRefs(const eng::CloneMap& map) { map.remap(skeleton); }

// ---- LivingRoomsControl ----

void LivingRoomsControl::awake() { originalChangeWeaponHelper = ChangeWeapon; }

void LivingRoomsControl::onEnable() {
  // Weapons go to the figure built for the current hero if there is one, otherwise to the figure
  // that awake saved from the initial setup.
  if (heroVis && heroVis->figure()) ChangeWeapon = heroVis->figure();
  else ChangeWeapon = originalChangeWeaponHelper;
  OpenPanelOne();
  camp::Show(oHeroAnimation.get());
}

void LivingRoomsControl::onDisable() { camp::Hide(oHeroAnimation.get()); }

void DestroyHeroCells(std::vector<eng::Ref<HeroItem>>& cells) {
  for (auto& c : cells)
    if (c) {
      c->gameObject().setActive(false);
      c->gameObject().world().destroy(&c->gameObject());
    }
  cells.clear();
}

// Old cells are destroyed first, so a rebuild never doubles the list. If the template or the group
// is missing, the list is left empty.
void RebuildHeroCells(std::vector<eng::Ref<HeroItem>>& cells, eng::GameObject* cellTemplate, eng::GameObject* group,
                      TrainingFieldControl* TFControl, LivingRoomsControl* LRControl) {
  DestroyHeroCells(cells);
  if (!cellTemplate || !group) return;
  for (int i = 0; i < Hero::kCount; ++i) {
    auto& cell = group->world().instantiate(*cellTemplate, group);
    cell.setName("HeroCell" + std::to_string(i));
    cell.setActive(true);
    if (auto* item = cell.get<HeroItem>()) {
      item->Init(i, TFControl, LRControl);
      cells.push_back(item);
    }
  }
}

// Shared closing steps for a window with a survivor list. The cells do not outlive the window, and
// selection in the base is switched on again.
void CloseSurvivorList(eng::GameObject& window, eng::GameObject* panelOne, eng::GameObject* panelTwo,
                       std::vector<eng::Ref<HeroItem>>& cells) {
  camp::Hide(panelOne);
  DestroyHeroCells(cells);
  camp::Hide(panelTwo);
  if (BaseControl::s) BaseControl::s->CanSelect = true;
  camp::Hide(&window);
}

void LivingRoomsControl::OpenPanelOne() {
  camp::Show(PanelOne.get());
  // Cells that still exist are not cloned again: running Init on them picks up new places, levels
  // and health. The flag or an empty list forces a full rebuild.
  if (!isCellsCreated || heroItems.empty()) {
    RebuildHeroCells(heroItems, oHeroCell.get(), trHeroCellsGroup.get(), nullptr, this);
    isCellsCreated = true;
  } else {
    for (int i = 0; i < int(heroItems.size()); ++i)
      if (auto& c = heroItems[std::size_t(i)]) c->Init(i, nullptr, this);
  }
  camp::Hide(PanelTwo.get());
}

void LivingRoomsControl::OpenHero(Hero* hero_) {
  // Selection comes first because the page takes its figure, heal button and weapons from the
  // selected hero.
  Hero::SelectHero(hero_);
  OpenPanelTwo();
}

void LivingRoomsControl::OpenPanelTwo() {
  if (!showSurvivorPage(PanelOne.get(), PanelTwo.get(), tName, camp::Loc("Point"))) return;
  if (heroVis) {
    heroVis->UpdateVis();
    // UpdateVis may just have replaced the figure, so ChangeWeapon must be pointed at the new one
    // before SetWeaponInHand arms it below.
    if (CampFigure* f = heroVis->figure()) ChangeWeapon = f;
  }
  const bool haveMedkit = WHIDB::ItemInBase(WareHouseItemType::MEDKIT);
  setPicture(MediceI.get(), haveMedkit ? MedicesS[0] : MedicesS[1]);
  // Heal looks as dead as it is with no medkit or nothing to heal.
  if (MediceI)
    if (auto* panel = MediceI->gameObject().parent())
      if (auto* heal = panel->findChild("Heal"))
        if (auto* b = heal->get<eng::Button>()) {
          const Hero* h = Hero::selHero;
          // Healing needs a medkit and a living, wounded survivor. With maxHealth 5 the button
          // works at 4.5 but not at 5, and not at 0, where only a defibrillator helps.
          camp::SetUsable(*b, haveMedkit && h && h->health > 0 && h->health < float(h->maxHealth));
        }
  SetWeapon(2);
  SetWeapon(1);
  SetWeaponInHand();
}

// Shows rounds in the magazine, then those left over. A magazine of 30 with 100 cartridges gives
// "30/70", and with only 12 cartridges it gives "12/0".
std::string LivingRoomsControl::AmmoText(int magazine, int cartridges) {
  if (cartridges < magazine) return std::to_string(cartridges) + "/0";
  return std::to_string(magazine) + "/" + std::to_string(cartridges - magazine);
}

// Fills one weapon panel from the hero's slot: 2 means the pistol slot and any other number the
// main one. An id of 0 means an empty slot, which shows the "off" picture instead.
void LivingRoomsControl::SetWeapon(int num_) {
  const bool pistol = num_ == 2;
  WeaponPanel& panel = pistol ? SecondaryWeapon : PrimaryWeapon;
  const int id = WHIDB::GetHeroWeaponID(pistol);
  if (id == 0) {
    camp::Show(panel.WeaponOff.get());
    camp::Hide(panel.WeaponOn.get());
    return;
  }
  WareHouseItem item(id);
  camp::Hide(panel.WeaponOff.get());
  camp::Show(panel.WeaponOn.get());
  if (panel.WeaponImg) {
    setPicture(panel.WeaponImg.get(), slotPicture(item));
  }
  setLabel(panel.AmmoCount, AmmoText(item.GetAmmoVolume(), WHIDB::GetAmmoFor(item)));
}

void LivingRoomsControl::RefreshPose(const WareHouseItem& item, bool value) {
  CampFigure* f = ChangeWeapon.get();
  if (!f) return;
  f->SetBool("WeaponCB", value);
  // The pose number depends on both the hand and the weapon type, so weaponInHand must be set
  // before this call. A pair that does not match, such as a shotgun with weaponInHand at 1, leaves
  // the code at -1 and the figure keeps its last "Change" value.
  int code = -1;
  if (weaponInHand == 1) {
    if (item.Type == WareHouseItemType::PISTOL) code = 0;
  } else if (weaponInHand == 0) {
    if (item.Type == WareHouseItemType::SHOTGUN) code = 1;
    else if (item.Type == WareHouseItemType::AUTOMAT) code = 2;
    else if (item.Type == WareHouseItemType::PISTOL_AUTOMAT) {
      using P = Weapon::PistolAutomatType;
      switch (item.PistolAutomatType) {
        case P::Kriss_Vector: code = 3; break;
        case P::MP_5: code = 4; break;
        case P::MX4_Storm: code = 5; break;
        case P::FN_P90: code = 6; break;
        case P::UZI: code = 7; break;
        default: break;
      }
    }
  }
  if (code >= 0) f->SetFloat("Change", float(code));
}

void LivingRoomsControl::SetWeaponInHand() {
  if (Hero::selHero) SetWeaponInHand(*Hero::selHero);
}

// The figure is emptied first, so a survivor without weapons stands with free hands. The main
// weapon in slot 0 is preferred, and the pistol in slot 1 is shown only when slot 0 is empty.
void LivingRoomsControl::SetWeaponInHand(const Hero& hero) {
  CampFigure* f = ChangeWeapon.get();
  if (!f) return;
  f->RemoveWeapon();
  const WareHouseItemPtr item = hero.weapon[0] ? hero.weapon[0] : hero.weapon[1];
  if (!item) return;
  // The pose follows the hand the figure now fills: a survivor with only a pistol shown after
  // one with a rifle must not hold the pistol the rifle's way.
  weaponInHand = hero.weapon[0] ? 0 : 1;
  f->PutWeapon(hero.weapon[0] ? CampFigure::kMainSlot : CampFigure::kPistolSlot, camp::LoadSprite(item->sWeaponBig));
  RefreshPose(*item, true);
}

void LivingRoomsControl::putInFigure(const char* slot, const WeaponPanel&, const WareHouseItem& item) {
  if (CampFigure* f = ChangeWeapon.get()) f->PutWeapon(slot, camp::LoadSprite(item.sWeaponBig));
  RefreshPose(item, true);
}

void LivingRoomsControl::SetChoosenWeapon(const std::string&, const WareHouseItemPtr& item) {
  if (!item || !Hero::selHero) return;
  if (IsPrimaryWeapon) {
    SetWeapon(1);
    Hero::selHero->weapon[0] = item;
  } else {
    SetWeapon(2);
    Hero::selHero->weapon[1] = item;
  }
  const bool pistolShown = SecondaryWeapon.WeaponOn && SecondaryWeapon.WeaponOn->activeSelf();
  const bool mainShown = PrimaryWeapon.WeaponOn && PrimaryWeapon.WeaponOn->activeSelf();
  if (pistolShown && !mainShown) {
    weaponInHand = 1;
    putInFigure(CampFigure::kPistolSlot, SecondaryWeapon, *item);
  } else if (mainShown) {
    weaponInHand = 0;
    // While the main panel is on, the figure holds a main weapon, so a newly chosen pistol is
    // stored for the hero but not put into the hand.
    if (item->Type == WareHouseItemType::PISTOL_AUTOMAT || item->Type == WareHouseItemType::AUTOMAT ||
        item->Type == WareHouseItemType::SHOTGUN)
      putInFigure(CampFigure::kMainSlot, PrimaryWeapon, *item);
  }
}

void LivingRoomsControl::OpenWareHouseWithPrimaryWeapon() {
  // SetChoosenWeapon reads this flag later to know which slot the picked weapon goes into.
  IsPrimaryWeapon = true;
  if (WareHouse) {
    camp::Show(WareHouse.get());
    WareHouse->sendMessage("Open", 1);
  }
  camp::Hide(gameObject().activeSelf() ? &gameObject() : nullptr);
  // With none of the three main weapon types in stock, a notice is put in front and the warehouse
  // is told to switch off its "closed" marks and arrows.
  const bool any = WHIDB::ItemInBase(WareHouseItemType::AUTOMAT) || WHIDB::ItemInBase(WareHouseItemType::PISTOL_AUTOMAT) ||
                   WHIDB::ItemInBase(WareHouseItemType::SHOTGUN);
  if (!any) {
    camp::Show(NotWeaponW.get());
    if (NotWeaponW) NotWeaponW->transform().setAsLastSibling();
    if (WareHouse) WareHouse->sendMessage("OffClosedAndArrows", {});
  }
}

void LivingRoomsControl::OpenWareHouseWithSecondaryWeapon() {
  IsPrimaryWeapon = false;
  if (WareHouse) {
    camp::Show(WareHouse.get());
    WareHouse->sendMessage("Open", 2);
  }
  camp::Hide(&gameObject());
}

void LivingRoomsControl::OpenWareHouse() {
  camp::Show(WareHouse.get());
  camp::Hide(&gameObject());
  if (WareHouse) WareHouse->sendMessage("StayArrows", {});
}

void LivingRoomsControl::OnMedKitUse() {
  Hero* h = Hero::selHero;
  if (!h || !WHIDB::ItemInBase(WareHouseItemType::MEDKIT)) return;
  camp::SaveOnce batch;
  const float before = h->health;
  // The medkit is taken only after AddHealth has really raised the health, so a use that heals
  // nothing costs nothing.
  if (h->AddHealth(3) <= before) return;
  WHIDB::Add(WareHouseItemType::MEDKIT, -1);
  camp::SaveOnce::Save();
  camp::PlayUiSound("Interface/Med");
  // Reopening the page refreshes the medkit picture and the heal button, which may have changed
  // with the last medkit or a full recovery.
  OpenPanelTwo();
}

void LivingRoomsControl::OpenDefebliratorConfirm() {
  // Without a defibrillator in stock the question does not open, and the click on the dead
  // survivor has no visible effect.
  if (WHIDB::ItemInBase(WareHouseItemType::DEFEBLIRATOR)) camp::Show(DefebliratorConfirm.get());
}

void LivingRoomsControl::CloseDefebliratorConfirm() { camp::Hide(DefebliratorConfirm.get()); }

void LivingRoomsControl::ResurrectionHero() {
  // The cell must still be there and its survivor still dead: a second yes, or a yes after
  // the list was rebuilt, must not take another defibrillator.
  HeroItem* cell = lastSelectedHeroCell.get();
  if (!cell || !cell->hero || cell->hero->health > 0) {
    CloseDefebliratorConfirm();
    return;
  }
  if (!WHIDB::ItemInBase(WareHouseItemType::DEFEBLIRATOR)) return;
  camp::SaveOnce batch;
  WHIDB::Add(WareHouseItemType::DEFEBLIRATOR, -1);
  CloseDefebliratorConfirm();
  cell->ResurectThisHero();
  lastSelectedHeroCell.reset();
  // A revived survivor changes the number of people, so the base recounts and redraws its
  // interface.
  if (BaseControl::s) {
    BaseControl::s->OnChangeHumanCount();
    BaseControl::s->InitInterface();
  }
}

void LivingRoomsControl::OnButtonClose() {
  // The button steps back one level at a time: from the survivor's page to the list, and from the
  // list out of the window. Clearing the flag makes the list build fresh cells on the way back.
  if (PanelTwo && PanelTwo->activeSelf()) {
    isCellsCreated = false;
    OpenPanelOne();
    return;
  }
  CloseSurvivorList(gameObject(), PanelOne.get(), PanelTwo.get(), heroItems);
  isCellsCreated = false;
}

bool LivingRoomsControl::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnMedKitUse") OnMedKitUse();
  else if (name == "ResurrectionHero") ResurrectionHero();
  else if (name == "CloseDefebliratorConfirm") CloseDefebliratorConfirm();
  else if (name == "OnButtonClose") OnButtonClose();
  else if (name == "OpenWareHouseWithPrimaryWeapon") OpenWareHouseWithPrimaryWeapon();
  else if (name == "OpenWareHouseWithSecondaryWeapon") OpenWareHouseWithSecondaryWeapon();
  else return SkillPointWindow::handleMessage(name, arg);
  return true;
}

void LivingRoomsControl::remapRefs(const eng::CloneMap& map) {
  // The base class remaps its own references first; the lines below add those that belong to this
  // window, so that a cloned window points at its own parts.
  SkillPointWindow::remapRefs(map);
  for (auto* r : {&PanelOne, &PanelTwo, &oHeroAnimation, &DefebliratorConfirm, &NotWeaponW, &WareHouse, &trHeroCellsGroup})
    map.remap(*r);
  map.remap(tName);
  map.remap(heroVis);
  map.remap(MediceI);
}

}  // namespace holdout
