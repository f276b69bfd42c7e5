/*
 * Gathers the survivors who are active and have health left, and shows one of them with the
 * neighbours on either side. Opening the window rebuilds the list and sets the button captions; an
 * arrow moves the index, and Refresh redraws the places, selects the middle survivor and dresses
 * the figures through the living quarters' control. The exit button reads the survivor count
 * published on opening: with somebody alive it starts a level, with nobody it leads back to the
 * camp. The list holds plain pointers into the game manager's heroes, so it is rebuilt at each
 * opening.
 */
#include "game/camp/select_hero.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/ui.hpp"
#include "game/camp/base_control.hpp"
#include "game/camp/camp_figure.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/living_rooms.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/frontend/localization_component.hpp"

namespace holdout {

namespace {

// Goes through the label's localization component when there is one, because text written past it
// would leave the old key in place for the next localization update. A label without one gets the
// translated text directly.
void setKey(const eng::Ref<eng::Label>& l, const std::string& key) {
  if (!l) return;
  if (auto* lc = l->gameObject().get<LocalizationComponent>()) {
    lc->ID = key;
    lc->UpdateLocalization();
  } else {
    camp::SetText(*l, camp::Loc(key));
  }
}

}  // namespace

void WindowSelectHero::onEnable() {
  leaving_ = false;
  heroAliveSet.clear();
  // Without a game manager the list stays empty, and the window takes the same course as when
  // nobody is alive.
  if (GM::s)
    for (Hero& h : GM::s->heroes)
      if (h.active && h.health > 0) heroAliveSet.push_back(&h);
  if (heroAliveSet.empty()) {
    camp::Hide(heroNameLevel.get());
    for (auto& a : oArrows) camp::Hide(a.get());
    for (auto& p : oHeroes) camp::Hide(p.get());
  } else {
    camp::Show(heroNameLevel.get());
    camp::Show(oHeroAnimation.get());
    index = 0;
    Refresh();
  }
  // OnButtonExit branches on this count, so it has to be set even when the list is empty.
  AccountData::CurrentHumans = int(heroAliveSet.size());
  const bool none = heroAliveSet.empty();
  // With nobody alive the same two buttons change meaning: back leads to the reset warning and
  // exit to a revival. The captions must stay in step with the branches in OnButtonBack and
  // OnButtonExit.
  setKey(backButtonT, none ? "StartOver" : "Back");
  setKey(exitButtonT, none ? "Resurrect" : "EXIT");
  setKey(tDontForget, none ? "NoHeroes" : "DontForgetAmmo");
  if (tExit) camp::Show(&tExit->gameObject(), !none);
}

void WindowSelectHero::onDisable() { camp::Hide(oHeroAnimation.get()); }

void WindowSelectHero::OnButtonArrow(int i_) {
  eng::log::info("Button=" + std::to_string(i_));
  // The arrows of the ends are hidden, but a key or a quick second tap must not leave the list.
  index = std::clamp(index + i_, 0, std::max(0, int(heroAliveSet.size()) - 1));
  Refresh();
}

// Safe to call with any index, since it is clamped to the list first. Everything is shown and then
// the missing sides are hidden: with three survivors and index 0, the left arrow and place go
// while the middle and right stay; with a single survivor only the middle is left.
void WindowSelectHero::Refresh() {
  if (heroAliveSet.empty()) return;
  index = std::clamp(index, 0, int(heroAliveSet.size()) - 1);
  for (auto& p : oHeroes) camp::Show(p.get());
  for (auto& a : oArrows) camp::Show(a.get());
  const bool left = index > 0;
  const bool right = index < int(heroAliveSet.size()) - 1;
  camp::Show(oArrows[0].get(), left);
  camp::Show(oHeroes[0].get(), left);
  camp::Show(oArrows[1].get(), right);
  camp::Show(oHeroes[2].get(), right);
  Hero* chosen = heroAliveSet[std::size_t(index)];
  if (tName) camp::SetText(*tName, camp::Loc(chosen->name[0]));
  if (tLevel) camp::SetText(*tLevel, std::to_string(chosen->heroLevel));
  Hero::SelectHero(chosen);
  LivingRoomsControl* lr = sLivingRoomsControl.get();
  for (int place = 0; place < 3; ++place) {
    // This skip also keeps the list lookup below in range: at index 0 the left place would ask for
    // entry -1, but it has just been hidden.
    if (!oHeroes[std::size_t(place)] || !oHeroes[std::size_t(place)]->activeSelf()) continue;
    auto& vis = heroVises[std::size_t(place)];
    if (!vis) continue;
    const Hero& h = *heroAliveSet[std::size_t(index + place - 1)];
    vis->UpdateVis(h);
    if (lr) {
      // ChangeWeapon must name this place's figure before the weapon is put in hand, and it is
      // taken after UpdateVis because that call may swap the figure.
      lr->ChangeWeapon = vis->figure();
      lr->SetWeaponInHand(h);
    }
  }
  // The loop leaves ChangeWeapon on the last place drawn, often the right neighbour; later weapon
  // changes belong to the chosen survivor in the middle.
  if (lr && heroVises[1]) lr->ChangeWeapon = heroVises[1]->figure();
}

// With no survivors, plain back asks about a reset, while the close button (true) just leaves for
// the camp.
void WindowSelectHero::OnButtonBack(bool isCloseButton) {
  gameObject().setActive(false);
  if (!heroAliveSet.empty() || isCloseButton) {
    if (BaseControl::s) BaseControl::s->OffAllEnterWindows();
  } else {
    ShowResetDialogue();
  }
}

void WindowSelectHero::ShowResetDialogue() { camp::Show(resetWarningPanel.get()); }

// The story continues only in normal mode and while the account's level is below the level count.
// Without an account the level counts as 0.
bool WindowSelectHero::StoryGoesOn() const {
  if (!GM::s || GM::s->CurrentGameMode != GM::GameModes::Normal) return false;
  auto* a = AccountManager::instance.get();
  return (a ? a->level : 0) < (a ? a->LEVEL_COUNT : AccountData::kLevelCount);
}

std::string WindowSelectHero::NextLevelScene() {
  if (!GM::s) return {};
  // The account's level is the last one passed, so a level of 3 gives the scene of level 4.
  if (StoryGoesOn()) return LevelSceneName((AccountManager::instance ? AccountManager::instance->level : 0) + 1);
  const int n = GM::s->GetRandomPlayableLevel();
  if (n == 0) return {};
  // Outside the story each call draws a level and records it as the previous random one, so asking
  // for the name is not free of effects. OnButtonExit leaves the random draw to
  // LoadRandomPlayableLevel instead.
  GM::s->prevRandomLoadedLevel = n;
  return LevelSceneName(n);
}

void WindowSelectHero::OnButtonExit() {
  if (AccountData::CurrentHumans != 0) {
    // One go per opening: a second tap while the loader runs must not start another load.
    if (leaving_ || !GM::s) return;
    if (StoryGoesOn()) {
      const std::string scene = NextLevelScene();
      if (eng::scenes().has(scene)) {
        // Set before the load begins, so that the guard above already holds while it runs. A
        // failed attempt leaves it false and the player can try again.
        leaving_ = true;
        GM::s->LoadLevel(scene, true);
        return;
      }
      eng::log::warn("Survivor selection: no level to start (\"" + scene + "\" is not there)");
    } else if (GM::s->LoadRandomPlayableLevel()) {
      // Survival, and a story that is over.
      leaving_ = true;
      return;
    } else {
      eng::log::warn("Survivor selection: no level to start");
    }
    // A tap that silently does nothing reads as a broken button.
    camp::Show(noLevelWindow.get());
    return;
  }
  gameObject().setActive(false);
  if (BaseControl::s) {
    // The windows are closed before the living quarters open, as the other order would close them
    // again. Without a defibrillator in stock the player simply ends up in the camp.
    BaseControl::s->OffAllEnterWindows();
    if (WHIDB::GetNumberOfProps(WareHouseItemType::DEFEBLIRATOR) > 0) BaseControl::s->OpenBuilding(BUILDING_TYPE::LIFEHOUSE);
  }
}

bool WindowSelectHero::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  // A missing or wrongly typed argument counts as 0 here, which only redraws, and as false for the
  // back button.
  if (name == "OnButtonArrow") OnButtonArrow(std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0);
  else if (name == "OnButtonExit") OnButtonExit();
  else if (name == "OnButtonBack") OnButtonBack(std::holds_alternative<bool>(arg) && std::get<bool>(arg));
  else return Behaviour::handleMessage(name, arg);
  return true;
}

// A cloned window must point at its own parts; a reference to a child that is left out here would
// keep pointing into the window it was copied from.
void WindowSelectHero::remapRefs(const eng::CloneMap& map) {
  for (auto& r : oHeroes) map.remap(r);
  for (auto& r : heroVises) map.remap(r);
  for (auto& r : oArrows) map.remap(r);
  map.remap(tName);
  map.remap(tLevel);
  map.remap(heroNameLevel);
  map.remap(oHeroAnimation);
  map.remap(exitButtonT);
  map.remap(backButtonT);
  map.remap(tDontForget);
  map.remap(tExit);
  map.remap(resetWarningPanel);
  map.remap(noLevelWindow);
}

}  // namespace holdout
