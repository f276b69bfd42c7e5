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
  AccountData::CurrentHumans = int(heroAliveSet.size());
  const bool none = heroAliveSet.empty();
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
    if (!oHeroes[std::size_t(place)] || !oHeroes[std::size_t(place)]->activeSelf()) continue;
    auto& vis = heroVises[std::size_t(place)];
    if (!vis) continue;
    const Hero& h = *heroAliveSet[std::size_t(index + place - 1)];
    vis->UpdateVis(h);
    if (lr) {
      lr->ChangeWeapon = vis->figure();
      lr->SetWeaponInHand(h);
    }
  }
  if (lr && heroVises[1]) lr->ChangeWeapon = heroVises[1]->figure();
}

void WindowSelectHero::OnButtonBack(bool isCloseButton) {
  gameObject().setActive(false);
  if (!heroAliveSet.empty() || isCloseButton) {
    if (BaseControl::s) BaseControl::s->OffAllEnterWindows();
  } else {
    ShowResetDialogue();
  }
}

void WindowSelectHero::ShowResetDialogue() { camp::Show(resetWarningPanel.get()); }

std::string WindowSelectHero::NextLevelScene() {
  if (!GM::s) return {};
  auto* a = AccountManager::instance.get();
  const int done = a ? a->level : 0;
  const int count = a ? a->LEVEL_COUNT : AccountData::kLevelCount;
  if (GM::s->CurrentGameMode == GM::GameModes::Normal && done < count) return LevelSceneName(done + 1);
  // Survival, and a story that is over: a random level among those that exist, never the
  // same one twice in a row when there is a choice.
  std::vector<int> playable;
  for (int n = 2; n <= count; ++n)
    if (eng::scenes().has(LevelSceneName(n))) playable.push_back(n);
  if (playable.empty()) return {};
  if (playable.size() > 1)
    playable.erase(std::remove(playable.begin(), playable.end(), GM::s->prevRandomLoadedLevel), playable.end());
  const int pick = playable[std::size_t(GM::s->rand.range(0, int(playable.size())))];
  GM::s->prevRandomLoadedLevel = pick;
  return LevelSceneName(pick);
}

void WindowSelectHero::OnButtonExit() {
  if (AccountData::CurrentHumans != 0) {
    // One go per opening: a second tap while the loader runs must not start another load.
    if (leaving_) return;
    const std::string scene = NextLevelScene();
    if (scene.empty() || !eng::scenes().has(scene)) {
      eng::log::warn("Survivor selection: no level to start" + (scene.empty() ? std::string() : " (\"" + scene + "\" is not there)"));
      return;
    }
    leaving_ = true;
    GM::s->LoadLevel(scene, true);
    return;
  }
  gameObject().setActive(false);
  if (BaseControl::s) {
    BaseControl::s->OffAllEnterWindows();
    if (WHIDB::GetNumberOfProps(WareHouseItemType::DEFEBLIRATOR) > 0) BaseControl::s->OpenBuilding(BUILDING_TYPE::LIFEHOUSE);
  }
}

bool WindowSelectHero::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnButtonArrow") OnButtonArrow(std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0);
  else if (name == "OnButtonExit") OnButtonExit();
  else if (name == "OnButtonBack") OnButtonBack(std::holds_alternative<bool>(arg) && std::get<bool>(arg));
  else return Behaviour::handleMessage(name, arg);
  return true;
}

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
}

}  // namespace holdout
