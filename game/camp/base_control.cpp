/*
 * Runs the camp screen, where the player picks a building, enters or upgrades it, and sees money,
 * food, people and the day. A tap ends in SelectBuilding, which stores the choice in type; the
 * enter and upgrade buttons then act on that value. An upgrade passes from UpgradeButton to the
 * confirm window, whose reply comes back to UpgradeBuilding, where the price is checked and paid.
 * CanSelect is false while a window is open and holds off taps on buildings until a closing method
 * sets it again. Building levels are stored from 0 and shown from 1, and handleMessage lets most
 * of these actions be called by name.
 */
#include "game/camp/base_control.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/gun_shop.hpp"
#include "game/camp/living_rooms.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/core/item_stock.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {

// The enum value is the index, so the names must stay in the enum's order. The result also serves
// as a text key, alone or with "_Acc" added.
const char* BuildingKey(BUILDING_TYPE b) {
  static const char* kNames[] = {"FENCE", "LIFEHOUSE", "WORKSHOP", "GUNSHOP", "WAREHOUSE", "TRAININGFIELD"};
  const int i = idx(b);
  return i >= 0 && i < kBuildingCount ? kNames[i] : "";
}

namespace {

// May be null; callers test it before use.
AccountData* account() { return AccountManager::instance.get(); }

// The stored level counts from 0 and is clamped, so it can index the tables directly. An unknown
// building reads as level 0.
int levelOf(int b) {
  if (b < 0 || b >= kBuildingCount) return 0;
  return Costs::ClampLevel(AccountData::BuildingUpgrade[std::size_t(b)]);
}

void setLabel(const eng::Ref<eng::Label>& l, const std::string& text) {
  if (l) camp::SetText(*l, text);
}

// Must come before any cast to size_t: a -1 would turn into a huge index.
bool validBuilding(int b) { return b >= 0 && b < kBuildingCount; }

}  // namespace

// ---- UpgradeBuildWindow ----

void UpgradeBuildWindow::Open() {
  // The workshop's profit is a percentage; x is the suffix put after both the current and the next
  // count.
  if (building == BUILDING_TYPE::WORKSHOP) x = "%";
  index = idx(building);
  gameObject().setActive(true);
  const int lvl = levelOf(index);
  const auto& profit = Costs::BUILDING_UGRADE_PROFIT[std::size_t(index)];
  setLabel(CurrentLevelT, camp::Loc("Level") + " " + std::to_string(lvl + 1));
  setLabel(CurrentCountT, std::to_string(profit[std::size_t(lvl)]) + x);
  // maxLevel is the length of the profit table; a larger one would ask for a price that
  // the cost table does not have.
  const int levels = std::min(maxLevel, int(profit.size()));
  // With five levels, stored level 3 is shown as 4, the next as 5, and the price is cost entry 3,
  // the step from 3 to 4. Stored level 4 fails the test (5 < 5) and gets the top-level view with
  // no price.
  if (lvl + 1 < levels) {
    camp::Show(oMaxLevel[0].get());
    camp::Hide(oMaxLevel[1].get());
    setLabel(NextLevelT, camp::Loc("Level") + " " + std::to_string(lvl + 2));
    setLabel(NextCountT, std::to_string(profit[std::size_t(lvl + 1)]) + x);
    setLabel(CostT, std::to_string(Costs::BUILDING_UGRADE_COST[std::size_t(index)][std::size_t(lvl)]));
  } else {
    camp::Hide(oMaxLevel[0].get());
    camp::Show(oMaxLevel[1].get());
    setLabel(CostT, "----");
  }
}

// ---- WindowConfirmUpgrade ----

void WindowConfirmUpgrade::Open(const std::string& s_, int price_, Rerly reply_) {
  gameObject().setActive(true);
  setLabel(tDesc, s_);
  setLabel(tPrice, std::to_string(price_));
  // A reply still waiting from an earlier question is dropped here without being called.
  reply = std::move(reply_);
}

// Passes the button's number on unchanged and leaves the window open; closing it is up to the
// reply.
void WindowConfirmUpgrade::OnButton(int esno) {
  // Forgotten before the call: the reply may open the window again with a new one, and a
  // second tap on a used window must find nothing to call.
  Rerly r = std::move(reply);
  // A move doesn't promise to leave its source empty, so it is cleared explicitly.
  reply = nullptr;
  if (r) r(esno);
}

void WindowConfirmUpgrade::Close() { gameObject().setActive(false); }

// ---- BuildingPointerControl ----

void BuildingPointerControl::Open(int type_) {
  if (!validBuilding(type_)) return;
  gameObject().setActive(true);
  if (info)
    if (auto* rt = info->get<eng::RectTransform>()) rt->setAnchoredPosition(pivots[std::size_t(type_)]);
  setLabel(tName, camp::Loc(BuildingKey(BUILDING_TYPE(type_))));
  setLabel(tLevel, std::to_string(levelOf(type_) + 1));
  // The bobbing starts over only for another building; reopening on the same one, as after an
  // upgrade, keeps its phase.
  if (type_ != typePrev) timer = 0;
  typePrev = type_;
}

void BuildingPointerControl::Close() { gameObject().setActive(false); }

void BuildingPointerControl::update() {
  timer += freq * eng::time().delta();
  // Taking off a full turn leaves the cosine unchanged, so the pointer doesn't jump: 6.1 becomes
  // about -0.18. It also keeps the timer small enough to stay precise.
  if (timer > 6) timer -= 2 * 3.14159265f;
  if (auto* rt = gameObject().get<eng::RectTransform>()) {
    eng::Vec2 p = rt->anchoredPosition();
    p.y = amplit * std::cos(timer);
    rt->setAnchoredPosition(p);
  }
}

// ---- ButtonForBuilds ----

void ButtonForBuilds::start() {
  if (eng::GameObject* m = eng::world().find("Managers")) baseC = m->get<BaseControl>();
}

void ButtonForBuilds::onTap() { TapAt(eng::time().time()); }

// The first tap picks the building, and a second within kDoubleTap enters it. Picking comes first
// because OnButtonEnter opens whatever type holds. Entering clears CanSelect, so a third quick tap
// is ignored.
void ButtonForBuilds::TapAt(double now) {
  if (!baseC) baseC = BaseControl::s;
  if (!baseC || !baseC->CanSelect) return;
  baseC->SelectBuilding(idx(Type));
  if (lastClickTime >= 0 && now - lastClickTime < kDoubleTap) baseC->OnButtonEnter();
  lastClickTime = now;
}

// ---- BaseControl ----

void BaseControl::awake() {
  s = this;
  // The ids are kept because onDestroy needs them to take the listeners off again.
  eatListener_ = AccountData::EatChange.add([this](int v) { OnEatChange(v); });
  moneyListener_ = AccountData::MoneyChange.add([this](int v) { OnMoneyChange(v); });
  invoke("PlayMusic", 0.01f, [] { SoundManager::PlayMusic("Baza", 1); });
  InitInterface();
}

void BaseControl::start() {
  // Indexed by building, so the order must match the enum. It is empty until here, which is why
  // SetUpgrades and UpgradeBuilding check its size.
  levelLooks = {FenceUpgrades, LifeHouseUpgrades, WorkShopUpgrades, GunShopUpgrades, WareHouseUpgrades, TrainingUpgrades};
  SetUpgrades();
  InitInterface();
  camp::Hide(oHeroAnimation.get());
  // Comes after InitInterface, which shows the stored head count; this recounts the heroes and
  // corrects both the number and its label.
  OnChangeHumanCount();
}

void BaseControl::update() {
  if (!rewardedButton) return;
  const bool ready = camp::RewardedReady();
  // Touches the button only when its state differs, as this runs each frame; the caption below is
  // treated the same way.
  if (ready != rewardedButton->interactable()) camp::SetUsable(*rewardedButton, ready);
  if (auto* t = rewardedButton->gameObject().findChild("Text"))
    if (auto* label = t->get<eng::Label>()) {
      std::string caption = camp::RewardedCaption();
      if (label->text != caption) label->setText(std::move(caption));
    }
}

void BaseControl::onDestroy() {
  // These events are static and outlive this object; a listener left behind would call into a
  // destroyed one.
  AccountData::EatChange.remove(eatListener_);
  AccountData::MoneyChange.remove(moneyListener_);
  // If another BaseControl has already taken over s, its registration stays.
  if (s.get() == this) s.reset();
}

void BaseControl::InitInterface() {
  auto* a = account();
  setLabel(DaysT, camp::Loc("DayPrefix") + std::to_string(a ? a->CurrentDay : 0));
  setLabel(EatT, std::to_string(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION)));
  setLabel(HumansT, std::to_string(AccountData::CurrentHumans));
  setLabel(MoneyT, std::to_string(a ? a->CountMoney() : 0));
}

void BaseControl::SetUpgrades() {
  for (int b = 0; b < kBuildingCount && b < int(levelLooks.size()); ++b) {
    const int lvl = levelOf(b);
    // Exactly one of the five looks is left visible, the one of the current level.
    for (int L = 0; L < 5; ++L) camp::Show(levelLooks[std::size_t(b)][std::size_t(L)].get(), L == lvl);
    if (auto& img = BuildsImages[std::size_t(b)]) {
      // The sprites lie in one flat list, five to a building: building 3 at level 2 uses entry 17.
      img->sprite = camp::LoadSprite(UpgradeWindows[std::size_t(b * 5 + lvl)]);
      img->setNativeSize();
    }
  }
}

// Counts active heroes with health above 0 and stores the number in the account data as well as
// showing it. Without a game manager the count is 0.
void BaseControl::OnChangeHumanCount() {
  int n = 0;
  if (GM::s)
    for (const Hero& h : GM::s->heroes)
      if (h.active && h.health > 0) ++n;
  AccountData::CurrentHumans = n;
  setLabel(HumansT, std::to_string(n));
}

void BaseControl::OnMoneyChange(int count) { setLabel(MoneyT, std::to_string(count)); }

void BaseControl::OnEatChange(int curEat) { setLabel(EatT, std::to_string(curEat)); }

void BaseControl::SelectBuilding(int b_) {
  if (!validBuilding(b_)) return;
  type = b_;
  // The fence offers neither enter nor upgrade; its panel shows the price of the next level
  // instead, or dashes at the top level 4.
  const bool fence = b_ == idx(BUILDING_TYPE::FENCE);
  camp::Show(EnterB.get(), !fence);
  camp::Show(UpgradeB.get(), !fence);
  if (auto* next = FenceNextT.get()) {
    next->gameObject().setActive(fence);
    const int lvl = levelOf(idx(BUILDING_TYPE::FENCE));
    const std::string price =
        lvl > 3 ? std::string("----") : std::to_string(Costs::BUILDING_UGRADE_COST[std::size_t(idx(BUILDING_TYPE::FENCE))][std::size_t(lvl)]);
    next->setText(camp::Phrase("Base_FenceNext", "Next level: {0}", price));
  }
  if (buildingPointerControl) buildingPointerControl->Open(b_);
  // The chosen building keeps its tap area, or a double tap could never reach it.
  for (std::size_t i = 0; i < Triggers.size(); ++i) camp::Show(Triggers[i].get(), int(i) == b_);
  for (std::size_t i = 0; i < InfoBuildsGO.size(); ++i) camp::Show(InfoBuildsGO[i].get(), int(i) == b_);
  camp::Show(DownPanel.get());
}

void BaseControl::OnButtonEnter() { OpenBuilding(BUILDING_TYPE(type)); }

void BaseControl::OpenBuilding(BUILDING_TYPE type_) {
  if (!validBuilding(idx(type_))) return;
  // Stays false until OffAllEnterWindows or OffFenceEnterWindow gives it back.
  CanSelect = false;
  camp::Show(WindowsEnterHousesUI[std::size_t(idx(type_))].get());
}

// Opens the gun shop's window on its provisions without changing type, so the building picked
// before remains the chosen one.
void BaseControl::OpenProvisionShop() {
  CanSelect = false;
  camp::Show(WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::GUNSHOP))].get());
  if (GunShop) GunShop->gameObject().sendMessage("OpenProvisionBuy", {});
}

void BaseControl::OnButtonUpgrade() {
  // Tested before CanSelect is cleared, so a refused call doesn't lock the camp.
  if (type == idx(BUILDING_TYPE::FENCE) || !validBuilding(type)) return;
  CanSelect = false;
  if (auto& win = WindowsUpgradeHousesUI[std::size_t(type)])
    if (auto* u = win->get<UpgradeBuildWindow>()) u->Open();
}

WindowConfirmUpgrade* BaseControl::confirm() const {
  return WindowConfirmUpgradeGO ? WindowConfirmUpgradeGO->get<WindowConfirmUpgrade>() : nullptr;
}

void BaseControl::UpgradeButton(int) {
  // Only asks whether there is any money at all; the price itself is compared in UpgradeBuilding,
  // after the player agrees.
  if (!CheckCanBuy()) return;
  if (!validBuilding(type) || levelOf(type) > 3) return;
  auto* c = confirm();
  if (!c) return;
  const std::string text =
      camp::Phrase("Base_UpgradeFor", "Upgrade {0} for", camp::Loc(std::string(BuildingKey(BUILDING_TYPE(type))) + "_Acc"));
  // The window keeps the reply and may call it after this object is gone, so it holds a Ref and
  // tests it rather than a bare this.
  eng::Ref<BaseControl> self(this);
  upgradeAsked_ = true;
  c->Open(text, Costs::BUILDING_UGRADE_COST[std::size_t(type)][std::size_t(levelOf(type))], [self](int btn) {
    if (self) self->UpgradeBuilding(btn);
  });
}

void BaseControl::UpgradeBuilding(int btn_) {
  auto* c = confirm();
  // Read and cleared on every path, so one question pays for at most one upgrade; a repeated call
  // finds false and buys nothing.
  const bool asked = upgradeAsked_;
  upgradeAsked_ = false;
  // Only 1 means yes; any other number closes the window without a purchase.
  if (btn_ != 1) {
    if (c) c->Close();
    return;
  }
  auto* a = account();
  if (!asked || !a || !validBuilding(type)) return;
  // Level and price are read afresh instead of taken from the question, as either may have changed
  // since. Money equal to the price is enough and leaves 0.
  const int lvl = levelOf(type);
  if (lvl > 3) return;
  const int price = Costs::BUILDING_UGRADE_COST[std::size_t(type)][std::size_t(lvl)];
  if (a->CountMoney() < price) {
    if (c) c->Close();
    camp::Show(WindowEnoughCash.get());
    return;
  }
  camp::SaveOnce batch;
  camp::PlayUiSound("Interface/Buy");
  a->CountMoney(a->CountMoney() - price);
  if (std::size_t(type) < levelLooks.size()) camp::Hide(levelLooks[std::size_t(type)][std::size_t(lvl)].get());
  // Must precede the two Open calls below, which read the level again to refresh their labels.
  AccountData::BuildingUpgrade[std::size_t(type)] = lvl + 1;
  Hero::RefreshActiveHeroes();
  if (buildingPointerControl) buildingPointerControl->Open(type);
  if (std::size_t(type) < levelLooks.size()) camp::Show(levelLooks[std::size_t(type)][std::size_t(lvl + 1)].get());
  camp::SaveOnce::Save();
  if (auto& win = WindowsUpgradeHousesUI[std::size_t(type)])
    if (auto* u = win->get<UpgradeBuildWindow>()) u->Open();
  if (auto& img = BuildsImages[std::size_t(type)]) {
    img->sprite = camp::LoadSprite(UpgradeWindows[std::size_t(type * 5 + lvl + 1)]);
    img->setNativeSize();
  }
  if (c) c->Close();
  InitInterface();
  if (type == idx(BUILDING_TYPE::LIFEHOUSE)) {
    GiveStartingWeapons();
    OnChangeHumanCount();
  }
}

void BaseControl::GiveStartingWeapons() {
  // Level 1 is reached by the first upgrade from 0, so later upgrades of the living house hand out
  // nothing.
  if (AccountData::Building(BUILDING_TYPE::LIFEHOUSE) != 1 || !GM::s) return;
  camp::SaveOnce batch;
  auto* lr = LivingRooms.get();
  for (int i : {1, 2}) {
    if (i >= int(GM::s->heroes.size())) break;
    Hero& h = GM::s->heroes[std::size_t(i)];
    // Noted before the loop, which may change the hero's weapons. The loop's list likewise copies
    // both ids on entry, so handling the secondary weapon can't alter which primary is given.
    const bool given = h.WeapID2 != 0 || h.WeapID1 != 0;
    for (const auto& [id, primary] : {std::pair{h.WeapID2, false}, std::pair{h.WeapID1, true}}) {
      if (id == 0) continue;
      WareHouseItemPtr item = WHIDB::Add(id);
      if (!item) continue;
      Hero::SelectHero(i);
      // Owners are numbered from 1: the hero at index 1 is owner 2.
      item->SetOwner(i + 1);
      Hero::selHero->SetWeaponsFromTotalStock();
      if (lr) {
        lr->IsPrimaryWeapon = primary;
        lr->SetChoosenWeapon(item->sWeaponBig, item);
      }
    }
    if (given && lr) lr->SetWeaponInHand();
    camp::SaveOnce::Save();
  }
}

// A missing account counts as having no money, and either case brings up the not-enough-cash
// window.
bool BaseControl::CheckCanBuy() {
  auto* a = account();
  if (a && a->CountMoney() > 0) return true;
  camp::Show(WindowEnoughCash.get());
  return false;
}

void BaseControl::LeaveBase() {
  // Without the window CanSelect must stay set, or nothing would be left to close and give it
  // back.
  if (!WindowsEnterHousesUI[0]) return;
  camp::Show(WindowsEnterHousesUI[0].get());
  CanSelect = false;
}

void BaseControl::OnBack() {
  auto* exitWindow = WindowsEnterHousesUI[0].get();
  if (exitWindow && exitWindow->activeSelf()) return OffFenceEnterWindow();
  // On the bare camp it asks before leaving; a picked building is let go first, as its Cancel
  // does; with a window open it takes that window's way back (its close, back, no or cancel
  // button, the one on top).
  if (CanSelect && DownPanel && DownPanel->activeSelf()) return OffAllBuilds();
  if (CanSelect) return LeaveBase();
  auto* ui = eng::Engine::current().system<eng::UiSystem>();
  if (!ui) return;
  const auto controls = ui->reachableControls();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const std::string& name = (*it)->gameObject().name();
    auto* button = dynamic_cast<eng::Button*>(*it);
    if (button && (name == "Close" || name == "Back" || name == "No" || name == "Cancel")) {
      button->onClick.raise();
      // Stops at the first match, so one press of back closes one window.
      return;
    }
  }
}

void BaseControl::OpenNextLevel() {
  camp::Hide(WindowsEnterHousesUI[0].get());
  camp::Show(oWinSelectHero.get());
}

void BaseControl::OffAllEnterWindows() {
  for (auto& w : WindowsEnterHousesUI) camp::Hide(w.get());
  CanSelect = true;
  // Undoes OffFenceInfo, which hides this button.
  camp::Show(LeaveBaseB.get());
}

void BaseControl::OffAllUpdateWindows() {
  // An unanswered question is withdrawn together with its reply, so a late tap on the confirm
  // window can't buy anything.
  upgradeAsked_ = false;
  if (auto* c = confirm()) {
    c->reply = nullptr;
    c->Close();
  }
  for (auto& w : WindowsUpgradeHousesUI) camp::Hide(w.get());
  CanSelect = true;
}

void BaseControl::OffEnoughCash() { camp::Hide(WindowEnoughCash.get()); }

void BaseControl::OffAllBuilds() {
  // Brings back the tap areas that SelectBuilding hid when it left only the chosen one.
  for (auto& t : Triggers) camp::Show(t.get());
  camp::Hide(DownPanel.get());
  if (buildingPointerControl) buildingPointerControl->Close();
}

// Unlike OffAllBuilds this hides the tap areas too, so no building can be tapped until they are
// shown again.
void BaseControl::OffAllSelect() {
  for (auto& i : InfoBuildsGO) camp::Hide(i.get());
  for (auto& t : Triggers) camp::Hide(t.get());
  camp::Hide(DownPanel.get());
}

void BaseControl::OffFenceBuild() {
  if (!InfoBuildsGO.empty()) camp::Hide(InfoBuildsGO[0].get());
  for (auto& t : Triggers) camp::Show(t.get());
  camp::Hide(DownPanel.get());
}

void BaseControl::OffFenceEnterWindow() {
  camp::Hide(WindowsEnterHousesUI[0].get());
  CanSelect = true;
}

void BaseControl::OffFenceInfo() {
  if (!InfoBuildsGO.empty()) camp::Hide(InfoBuildsGO[0].get());
  camp::Hide(DownPanel.get());
  camp::Hide(LeaveBaseB.get());
}

// Leaves CanSelect as it is, unlike OffFenceEnterWindow, so buildings stay locked if they were.
void BaseControl::OffFenceEnter() { camp::Hide(WindowsEnterHousesUI[0].get()); }

void BaseControl::ShowRewarded() {
  camp::ShowRewardedVideo();
  // Takes effect at once; update enables the button again when a video is ready.
  if (rewardedButton) camp::SetUsable(*rewardedButton, false);
}

void BaseControl::ShowRewardedIcon() {
  if (rewardedButton) camp::SetUsable(*rewardedButton, true);
}

void BaseControl::ResetProgress() {
  if (GM::s) GM::s->ResetProgress();
}

bool BaseControl::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  // An argument that isn't an int becomes 0, which UpgradeBuilding treats as a refusal.
  const int i = std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0;
  if (name == "OnButtonEnter") OnButtonEnter();
  else if (name == "OnButtonUpgrade") OnButtonUpgrade();
  else if (name == "UpgradeButton") UpgradeButton(i);
  else if (name == "UpgradeBuilding") UpgradeBuilding(i);
  else if (name == "LeaveBase") LeaveBase();
  else if (name == "OnBack") OnBack();
  else if (name == "OpenNextLevel") OpenNextLevel();
  else if (name == "OffAllEnterWindows") OffAllEnterWindows();
  else if (name == "OffAllUpdateWindows") OffAllUpdateWindows();
  else if (name == "OffEnoughCash") OffEnoughCash();
  else if (name == "OffAllBuilds") OffAllBuilds();
  else if (name == "ShowRewarded") ShowRewarded();
  else if (name == "OpenProvisionShop") OpenProvisionShop();
  else return Behaviour::handleMessage(name, arg);
  return true;
}

}  // namespace holdout
