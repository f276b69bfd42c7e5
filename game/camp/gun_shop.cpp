/*
 * Runs the gun shop window of the camp: it builds the window's objects in code and then handles
 * browsing, confirming and paying for weapons, supplies and ammunition. A tap on a card opens a
 * confirmation, which raises a pending flag; the yes handler acts while that flag is up, checks
 * money and, for supplies and ammunition, room, then takes the money and adds the goods to the
 * warehouse stock. Panels are addressed by their position in WeaponPanels, so the builder has to
 * create them in the order the controller expects. While a question is open the close buttons are
 * locked, and the answer handlers unlock them. The shelf cards also carry a small component that
 * starts a light sweep at random moments through an animator controller defined here as JSON text.
 */
#include "game/camp/gun_shop.hpp"

#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/camp_windows.hpp"
#include "game/camp/shop_camp.hpp"
#include "game/camp/shop_rules.hpp"
#include "game/camp/shop_ui.hpp"
#include "game/camp/warehouse.hpp"
#include "game/core/account.hpp"
#include "game/core/core_services.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/item_stock.hpp"
#include "game/frontend/localization_component.hpp"

namespace holdout {

using camp::Place;
using camp::Text;

namespace {

// The supply pictures are drawn small for the warehouse places; the amount windows show them
// larger.
constexpr float kCountPictureScale = 1.6f;

// Null both when the weapon service is not set up and when it has no weapon of this index, so
// callers have one test for the two cases.
const Weapon* definition(int index) { return CoreServices::weapons ? CoreServices::weapons->Find(index) : nullptr; }

std::string weaponName(const Weapon& w) { return shop::Text(w.WeaponName); }

// Takes an empty reference quietly, so a window built without one of its labels still works. The
// label stops following its localisation key, because the text becomes a literal.
void setLabel(const eng::Ref<eng::Label>& l, const std::string& text) {
  if (l) camp::SetText(*l, text);
}

void show(const eng::Ref<eng::GameObject>& go, bool on) { camp::Show(go.get(), on); }

}  // namespace

// ---- WeaponBuyPanel ----

void WeaponBuyPanel::SetValuesInBuyWeaponPanel(int type) {
  // The stock ID is built from the weapon index: index 7 gives 10000000 + 700000 = 10700000.
  // YesBuying adds exactly this ID to the warehouse, so the panel has to be filled before a
  // purchase.
  ID = 10000000 + 100000 * type;
  // The maxima are the same for every weapon, so the bars get their scale on the first call and
  // later calls change just the values. The order is damage, critical chance, fire rate, magazine,
  // as in the captions set by the builder.
  if (!scalesSet_) {
    const float scales[4] = {MAX_FIRE_DAMAGE, MAX_CRIT_CHANCE, MAX_FIRE_TEMP, MAX_AMMO};
    for (std::size_t i = 0; i < Sliders.size(); ++i)
      if (Sliders[i].CurrentSlider) shop::SetBar(*Sliders[i].CurrentSlider, scales[i], 0);
    scalesSet_ = true;
  }
  const Weapon* w = definition(type);
  if (!w) return;
  // Moves a bar and writes the number beside it; either may be absent. The index must be the same
  // slot that received the matching maximum above.
  auto set = [&](std::size_t i, float value, const std::string& text) {
    if (Sliders[i].CurrentSlider) Sliders[i].CurrentSlider->setValue(value);
    setLabel(Sliders[i].CurrentT, text);
  };
  set(0, float(w->Damage[0]), std::to_string(w->Damage[0]));
  set(1, w->CritChance[0], shop::CritText(w->CritChance[0]));
  set(2, float(w->TempInMinute), std::to_string(w->TempInMinute));
  set(3, float(w->AmmoCount[0]), std::to_string(w->AmmoCount[0]));

  // Kept as a string as well as on the label, because OpenWeaponConfirmBuy puts the name into its
  // questions.
  shownName = weaponName(*w);
  setLabel(WeaponName, shownName);
  // The in-hand drawings are small; the shelf icon, doubled, reads better on the big panel.
  if (WeaponI) shop::ShowPicture(*WeaponI, shop::ItemSprite(w->WeaponIcon), 2.0f);
  // The price comes from the shop rules, not straight from the definition. currentCost is the
  // figure YesBuying charges; the label is just its display.
  if (auto price = shop::WeaponPrice(type)) {
    currentCost = *price;
    setLabel(WeaponCost, std::to_string(currentCost));
  }
}

// A cloned panel has to refer to its own children, so each reference held here goes through the
// clone map. A new reference field needs a line here too, or the clone keeps the old target.
void WeaponBuyPanel::remapRefs(const eng::CloneMap& map) {
  map.remap(WeaponI);
  map.remap(WeaponName);
  map.remap(WeaponCost);
  map.remap(BuyB);
  for (auto& s : Sliders) {
    map.remap(s.CurrentSlider);
    map.remap(s.CurrentT);
  }
}

// ---- LightAnimationInShop ----

void LightAnimationInShop::start() {
  // Filled when first shown rather than when built: a camp loaded straight from a script
  // builds before the weapon definitions are read.
  if (const Weapon* w = definition(weaponIndex)) {
    setLabel(name, weaponName(*w));
    setLabel(price, std::to_string(w->Price));
    if (picture) picture->sprite = shop::ItemSprite(w->WeaponIcon);
  }
  // The first sweep comes after 0.1 to 10 seconds, drawn separately for each card, so the cards do
  // not flash in step when the shelf appears.
  timer = float(eng::time().time()) + eng::random().range(0.1f, 10.0f);
  animType = eng::random().range(FIRST_ANIM, LAST_ANIM);
  // State 1 means a sweep is scheduled and waiting for its time; state 0 means it was just started
  // and the next one has to be drawn.
  state = 1;
}

// Alternates between two steps: once the time is past, it raises an animator flag and goes to
// state 0; the following update draws a new time and sweep and goes back to 1. The flag is not
// lowered here, since the sweep's state hook does that on entry.
void LightAnimationInShop::update() {
  const float now = float(eng::time().time());
  if (state == 1) {
    if (now > timer) {
      // Type 0 picks the quick sweep from left to right, other types the slower one back. Both
      // names must match the parameters in kSweepController.
      if (Anim) Anim->setBool(animType == 0 ? "IsStart" : "IsStart_2", true);
      state = 0;
    }
  } else if (state == 0) {
    timer = now + eng::random().range(MIN_TIME, MAX_TIME);
    animType = eng::random().range(FIRST_ANIM, LAST_ANIM);
    state = 1;
  }
}

void LightAnimationInShop::remapRefs(const eng::CloneMap& map) {
  map.remap(name);
  map.remap(price);
  map.remap(Anim);
  map.remap(picture);
}

// ---- GunShopControl ----

void GunShopControl::awake() { s = this; }

// Clears the shared pointer just when it still points here, so destroying an old window does not
// unregister a newer one that took its place in awake().
void GunShopControl::onDestroy() {
  if (s == this) s.reset();
}

// Pages run from 0 to the building's level inclusive, so level 0 has one page and level 2 has
// three. The level is read again here so that an upgrade shows up when the window is next opened,
// and a remembered page beyond the end is pulled back.
void GunShopControl::onEnable() {
  maxPage = shop::BuildingLevel(BUILDING_TYPE::GUNSHOP);
  if (curPage > maxPage) curPage = maxPage;
  // A window left half-way through a purchase opens clean: nothing pending, the shelf shown.
  weaponPending_ = provisionPending_ = ammoPending_ = false;
  show(ConfirmBuyW, false);
  show(ConfirmBuyProvisionW, false);
  show(ConfirmBuyAmmoW, false);
  show(WindowNoMorePlace, false);
  setCloseButtons(true);
  OpenWeaponBuy();
}

// Shows one panel and hides the others. The index follows the builder's order: 0 shelf, 1
// description, 2 supplies, 3 ammunition. bar1 is the row of tabs and bar2 the page arrows; an
// index outside the list leaves every panel hidden.
void GunShopControl::showPanel(int index, bool bar1, bool bar2) {
  for (std::size_t i = 0; i < WeaponPanels.size(); ++i)
    if (int(i) != index) show(WeaponPanels[i], false);
  if (index >= 0 && index < int(WeaponPanels.size())) show(WeaponPanels[std::size_t(index)], true);
  show(GunShopButtonsPanel, bar1);
  show(GunShopButtonsPanel_2, bar2);
}

// An arrow is lit just while there is a page in its direction: on page 0 of 0 to 2, up is off and
// down is on. Call it after each change of curPage.
void GunShopControl::setArrows() {
  shop::SetArrow(UpImg.get(), curPage > 0, OnUpSpr, OffUpSpr);
  shop::SetArrow(DownImg.get(), curPage < maxPage, OnDownSpr, OffDownSpr);
}

// Hides the whole shelf first, then shows the four cards of the page: page 2 shows items 8 to 11.
// The second bound stops early when the list ends in the middle of a page.
void GunShopControl::showShelf() {
  for (auto& item : WeaponsInPanel) show(item, false);
  for (int i = 4 * curPage; i < 4 * curPage + 4 && i < int(WeaponsInPanel.size()); ++i) show(WeaponsInPanel[std::size_t(i)], true);
}

// The two buttons are locked in different ways: the cross stops taking taps but keeps its look,
// while the captioned one also turns grey. Each path that locks them for a question needs an
// answer that unlocks them.
void GunShopControl::setCloseButtons(bool usable) {
  if (CloseB) CloseB->setInteractable(usable);
  if (CloseB_2) camp::SetUsable(*CloseB_2, usable);
}

// Compares the number of stock entries with the places that the warehouse's level gives. It suits
// weapons, where a purchase adds an entry of its own; supplies have a separate test that allows
// for existing piles.
bool GunShopControl::warehouseFull() const {
  const int places = shop::WarehousePlaces(shop::BuildingLevel(BUILDING_TYPE::WAREHOUSE));
  return int(WHIDB::GetStock().size()) >= places;
}

// Keeps curPage, so coming back from a description or a purchase lands on the page the player
// left.
void GunShopControl::OpenWeaponBuy() {
  showPanel(0, true, true);
  setArrows();
  showShelf();
}

void GunShopControl::OpenProvisionBuy() { showPanel(2, true, false); }

void GunShopControl::OpenAmmoBuy() { showPanel(3, true, false); }

void GunShopControl::OnArrowButton(int UpDown_) {
  // At the ends the page stays put: a step of -1 on page 0 gives 0. The arrows and the shelf are
  // then redrawn from the clamped page.
  curPage = std::clamp(curPage + UpDown_, 0, maxPage);
  setArrows();
  showShelf();
}

// Room is tested before the description opens, so the player does not read about and confirm a
// weapon that cannot be stored. On refusal the shelf stays in place and the close buttons stay
// locked until OnWindowNoMorePlaceYesNo gets the answer.
void GunShopControl::OpenWeaponBuyDesc(int type) {
  if (warehouseFull()) {
    show(WindowNoMorePlace, true);
    setCloseButtons(false);
    return;
  }
  showPanel(1, false, false);
  if (WeaponBuyP) WeaponBuyP->SetValuesInBuyWeaponPanel(type);
}

void GunShopControl::Back() {
  show(WeaponPanels.size() > 1 ? WeaponPanels[1] : nullptr, false);
  OpenWeaponBuy();
}

// Asks about the weapon the description panel currently holds; SetValuesInBuyWeaponPanel must have
// run before. The name goes into both the title and the text of the question, and the cost is
// copied from the panel's label so the two show the same figure.
void GunShopControl::OpenWeaponConfirmBuy() {
  if (!WeaponBuyP) return;
  const std::string& name = WeaponBuyP->shownName;
  setLabel(ConfirmBuyDescT, camp::Phrase("Shop_BuyFor", "Buy {0} for", name));
  setLabel(ConfirmBuyMoneyCostT, WeaponBuyP->WeaponCost ? WeaponBuyP->WeaponCost->text : std::to_string(WeaponBuyP->currentCost));
  setLabel(ConfirmBuyInDescDescT, camp::Phrase("Shop_BuyQuestion", "Buy {0}?", name));
  show(ConfirmBuyW, true);
  setCloseButtons(false);
  weaponPending_ = true;
}

// The pending flag is dropped before anything else, so a second tap on yes finds nothing to buy.
// Having exactly the price is enough: 500 against a cost of 500 passes and leaves 0. Without
// enough money the description panel stays open behind the refusal; after a purchase the shelf
// returns.
void GunShopControl::YesBuying() {
  if (!weaponPending_ || !WeaponBuyP) return;
  weaponPending_ = false;
  const int cost = WeaponBuyP->currentCost;
  if (shop::Money() < cost) {
    show(ConfirmBuyW, false);
    shop::ShowNotEnoughMoney();
  } else {
    camp::SaveOnce once;
    // Paid first, then stocked: the save never holds a weapon that was not paid for.
    shop::SetMoney(shop::Money() - cost);
    WHIDB::Add(WeaponBuyP->ID);
    shop::Save();
    OpenWeaponBuy();
    show(ConfirmBuyW, false);
    shop::Traded();
  }
  setCloseButtons(true);
}

// Refusing goes back to the shelf, not to the weapon's description.
void GunShopControl::NoNotBuy() {
  weaponPending_ = false;
  OpenWeaponBuy();
  show(ConfirmBuyW, false);
  setCloseButtons(true);
}

// The arrow is turned by half a turn relative to its present angle, so a repeated call with the
// same state would flip it wrongly; the early return prevents that. From 0 degrees, on gives -180
// and off brings it back to 0. active must therefore change nowhere else.
void GunShopControl::setDownArrow(eng::Ref<eng::Image>& arrow, bool& active, bool on) {
  if (active == on) return;
  active = on;
  if (!arrow) return;
  auto e = arrow->transform().localEulerAngles();
  e.z += on ? -180.0f : 180.0f;
  arrow->transform().setLocalEulerAngles(e);
  arrow->sprite = camp::LoadSprite(on ? Arrow_White : Arrow_Black);
}

// Food and medkits keep separate counts and costs but share one window, so the pair to show is
// picked by typeProvisionI, which has to be set before this call.
void GunShopControl::setProvisionTexts() {
  const bool food = typeProvisionI == 0;
  const int count = food ? countProvision : countMedicine;
  const int cost = food ? costProvision : costMedicine;
  setLabel(CountProvision, camp::Times(count));
  setLabel(CostMoneyProvision, std::to_string(cost));
}

// Type 0 is food and 1 is medkits; other values are ignored. Sets up the shared count window for
// one unit and makes the purchase pending.
void GunShopControl::OpenProvisionConfirmBuy(int type) {
  if (type != 0 && type != 1) return;
  const int places = shop::WarehousePlaces(shop::BuildingLevel(BUILDING_TYPE::WAREHOUSE));
  if (int(WHIDB::GetStock().size()) == places) {
    bool pile = false;
    // With no free place, supplies may still fit into a pile of the same kind, so the window opens
    // if one exists. The leading digits of the ID tell the kind: 222 for food and 220 for medkits,
    // so 22200005 / 100000 = 222 counts as food. Whether the chosen amount really fits is settled
    // in YesProvisionBuying.
    for (auto& e : WHIDB::total)
      if (e && e->ID / 100000 == 222 - 2 * type) pile = true;
    if (!pile) {
      show(WindowNoMorePlace, true);
      setCloseButtons(false);
      return;
    }
  }
  typeProvisionI = type;
  if (type == 0) {
    if (ProvisionIcon) shop::ShowPicture(*ProvisionIcon, camp::LoadSprite(ProvisionTypeS[0]), kCountPictureScale);
    setLabel(ProvisionDesc, camp::Loc("Shop_BuyFood", "Buy Food"));
    countProvision = 1;
    costProvision = shop::kFoodPrice;
  } else {
    if (ProvisionIcon) shop::ShowPicture(*ProvisionIcon, camp::LoadSprite(ProvisionTypeS[1]), kCountPictureScale);
    setLabel(ProvisionDesc, camp::Loc("Shop_BuyMedkit", "Buy Medkit"));
    countMedicine = 1;
    costMedicine = shop::kMedkitPrice;
  }
  setProvisionTexts();
  show(ConfirmBuyProvisionW, true);
  // The count starts at one, below which nothing can be taken away, so the fewer arrow goes back
  // to its off look even if the last visit left it on.
  setDownArrow(Down_Arrow_Provision, addPositionOnOff, false);
  setCloseButtons(false);
  provisionPending_ = true;
}

// The references pick the pair for the current kind, so one body serves both. The cost is worked
// out anew from the count rather than added to, so the two cannot drift apart. There is no upper
// limit here; money and room are tested on yes.
void GunShopControl::AddProvision() {
  if (!provisionPending_) return;
  int& count = typeProvisionI == 0 ? countProvision : countMedicine;
  int& cost = typeProvisionI == 0 ? costProvision : costMedicine;
  count += 1;
  cost = count * (typeProvisionI == 0 ? shop::kFoodPrice : shop::kMedkitPrice);
  setProvisionTexts();
  // From two units on, one can be taken away, so the fewer arrow lights up. setDownArrow ignores
  // the repeated calls for 3, 4 and so on.
  if (count >= 2) setDownArrow(Down_Arrow_Provision, addPositionOnOff, true);
}

// Stops at one unit: a press at 1 changes neither count nor cost. Going from 2 to 1 also turns the
// arrow off.
void GunShopControl::RemoveProvision() {
  if (!provisionPending_) return;
  int& count = typeProvisionI == 0 ? countProvision : countMedicine;
  int& cost = typeProvisionI == 0 ? costProvision : costMedicine;
  if (count > 1) {
    cost = (count - 1) * (typeProvisionI == 0 ? shop::kFoodPrice : shop::kMedkitPrice);
    count -= 1;
    setProvisionTexts();
  }
  if (count <= 1) setDownArrow(Down_Arrow_Provision, addPositionOnOff, false);
}

// The window closes whatever the outcome, and the amounts are read afterwards from the fields,
// which closing does not touch. Money is tested before room, so a player lacking both is told
// about the money.
void GunShopControl::YesProvisionBuying() {
  if (!provisionPending_) return;
  provisionPending_ = false;
  OpenProvisionBuy();
  show(ConfirmBuyProvisionW, false);
  const bool food = typeProvisionI == 0;
  const int count = food ? countProvision : countMedicine;
  const int cost = food ? costProvision : costMedicine;
  const WareHouseItemType kind = food ? WareHouseItemType::PROVISION : WareHouseItemType::MEDKIT;
  if (shop::Money() < cost) {
    shop::ShowNotEnoughMoney();
  } else if (!WHIDB::IsPlaceInStock(kind, count)) {
    show(WindowNoMorePlace, true);
  } else {
    camp::SaveOnce once;
    shop::SetMoney(shop::Money() - cost);
    // The account's medkit count grows by the amount bought, while the food figure below is
    // replaced by what the stock holds.
    if (!food && AccountManager::instance) AccountManager::instance->MedecineChestCount(AccountManager::instance->MedecineChestCount() + count);
    WHIDB::CreateItem(kind, count);
    // Must come after CreateItem, because it counts the food in the stock and would otherwise miss
    // the units just bought.
    if (food && AccountManager::instance) AccountManager::instance->CurrentEat(WHIDB::GetNumberOfProps(WareHouseItemType::PROVISION));
    shop::Traded();
  }
  setCloseButtons(true);
}

void GunShopControl::NoNotProvisionBuy() {
  provisionPending_ = false;
  OpenProvisionBuy();
  show(ConfirmBuyProvisionW, false);
  setCloseButtons(true);
}

void GunShopControl::setAmmoTexts() {
  setLabel(CountAmmo, camp::Times(countAmmo));
  setLabel(CostMoneyAmmo, std::to_string(costAmmo));
}

// Types without a lot are ignored. Ammunition is sold in whole lots, so the count shown is in
// rounds and starts at one lot. For a lot of 30 rounds at 50, for example, two presses on more
// give 90 rounds for 150.
void GunShopControl::OpenAmmoConfirmBuy(int type) {
  const shop::AmmoLot* lot = shop::AmmoLotOf(type);
  if (!lot) return;
  typeAmmoI = type;
  // The lot's text serves both as the localisation key and as the fallback when there is no
  // translation.
  setLabel(AmmoDesc, camp::Loc(lot->desc, lot->desc));
  lotAmmo = lot->rounds;
  costAmmo = lot->price;
  countAmmo = lotAmmo;
  setDownArrow(Down_Arrow_Ammo, addAmmoOnOff, false);
  if (AmmoIcon) shop::ShowPicture(*AmmoIcon, camp::LoadSprite(AmmoTypeS[std::size_t(type)]), kCountPictureScale);
  setAmmoTexts();
  show(ConfirmBuyAmmoW, true);
  setCloseButtons(false);
  ammoPending_ = true;
}

// Rounds and cost grow together by one lot, so they stay in proportion as long as both change in
// the same step.
void GunShopControl::AddAmmo() {
  const shop::AmmoLot* lot = shop::AmmoLotOf(typeAmmoI);
  if (!ammoPending_ || !lot) return;
  countAmmo += lotAmmo;
  costAmmo += lot->price;
  setAmmoTexts();
  // At least two lots: one can be taken away again.
  if (countAmmo >= 2 * lotAmmo) setDownArrow(Down_Arrow_Ammo, addAmmoOnOff, true);
}

void GunShopControl::RemoveAmmo() {
  const shop::AmmoLot* lot = shop::AmmoLotOf(typeAmmoI);
  if (!ammoPending_ || !lot) return;
  // One lot is the least that can be bought, so a press at exactly lotAmmo rounds changes nothing
  // and the arrow stays off.
  if (countAmmo > lotAmmo) {
    countAmmo -= lotAmmo;
    costAmmo -= lot->price;
    setAmmoTexts();
  }
  if (countAmmo <= lotAmmo) setDownArrow(Down_Arrow_Ammo, addAmmoOnOff, false);
}

// Room is tested before money here, the other way round from supplies, and against the full number
// of rounds rather than the number of lots. The pending flag falls first, so repeated taps on yes
// do not buy again.
void GunShopControl::YesAmmoBuying() {
  const shop::AmmoLot* lot = shop::AmmoLotOf(typeAmmoI);
  if (!ammoPending_ || !lot) return;
  ammoPending_ = false;
  OpenAmmoBuy();
  show(ConfirmBuyAmmoW, false);
  if (!WHIDB::IsPlaceInStock(lot->kind, countAmmo)) {
    // The close buttons wait for the answer of the no-room window.
    show(WindowNoMorePlace, true);
    return;
  }
  if (shop::Money() < costAmmo) {
    shop::ShowNotEnoughMoney();
  } else {
    camp::SaveOnce once;
    shop::SetMoney(shop::Money() - costAmmo);
    WHIDB::CreateItem(lot->kind, countAmmo);
    shop::Traded();
  }
  setCloseButtons(true);
}

void GunShopControl::NoNotAmmoBuy() {
  ammoPending_ = false;
  countAmmo = 1;
  setDownArrow(Down_Arrow_Ammo, addAmmoOnOff, false);
  OpenAmmoBuy();
  show(ConfirmBuyAmmoW, false);
  setCloseButtons(true);
}

// Answers the no-room window for weapons, supplies and ammunition alike. Yes swaps the shop for
// the warehouse, where places can be freed; no leaves the current panel as it is. Both release the
// close buttons.
void GunShopControl::OnWindowNoMorePlaceYesNo(bool yes_) {
  if (yes_) {
    // Looked up on first use and then kept, so the shop can be built without the warehouse window
    // at hand.
    if (!WHControl) WHControl = shop::WarehouseWindow();
    gameObject().setActive(false);
    show(WHControl, true);
  }
  show(WindowNoMorePlace, false);
  setCloseButtons(true);
}

void GunShopControl::Close() {
  gameObject().setActive(false);
  shop::CloseBuildingWindows();
}

// Lets a method be called by its name, with an optional int or bool. An argument of another type
// counts as 0, and a number given where a bool is wanted is true unless zero, so 1 answers yes.
// Names not in the table go on to the base class.
bool GunShopControl::handleMessage(std::string_view n, const eng::MessageArg& arg) {
  const int i = std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0;
  const bool b = std::holds_alternative<bool>(arg) ? std::get<bool>(arg) : i != 0;
  struct Entry {
    std::string_view name;
    std::function<void()> fn;
  };
  // The functions capture i and b by reference; that holds because they run before this call
  // returns and are not kept.
  const Entry entries[] = {
      {"OpenWeaponBuy", [&] { OpenWeaponBuy(); }},
      {"ContinueWeaponBuy", [&] { ContinueWeaponBuy(); }},
      {"OpenProvisionBuy", [&] { OpenProvisionBuy(); }},
      {"OpenAmmoBuy", [&] { OpenAmmoBuy(); }},
      {"OnArrowButton", [&] { OnArrowButton(i); }},
      {"OpenWeaponBuyDesc", [&] { OpenWeaponBuyDesc(i); }},
      {"Back", [&] { Back(); }},
      {"OpenWeaponConfirmBuy", [&] { OpenWeaponConfirmBuy(); }},
      {"YesBuying", [&] { YesBuying(); }},
      {"NoNotBuy", [&] { NoNotBuy(); }},
      {"OpenProvisionConfirmBuy", [&] { OpenProvisionConfirmBuy(i); }},
      {"AddProvision", [&] { AddProvision(); }},
      {"RemoveProvision", [&] { RemoveProvision(); }},
      {"YesProvisionBuying", [&] { YesProvisionBuying(); }},
      {"NoNotProvisionBuy", [&] { NoNotProvisionBuy(); }},
      {"OpenAmmoConfirmBuy", [&] { OpenAmmoConfirmBuy(i); }},
      {"AddAmmo", [&] { AddAmmo(); }},
      {"RemoveAmmo", [&] { RemoveAmmo(); }},
      {"YesAmmoBuying", [&] { YesAmmoBuying(); }},
      {"NoNotAmmoBuy", [&] { NoNotAmmoBuy(); }},
      {"OnWindowNoMorePlaceYesNo", [&] { OnWindowNoMorePlaceYesNo(b); }},
      {"Close", [&] { Close(); }},
  };
  for (const auto& e : entries)
    if (e.name == n) {
      e.fn();
      return true;
    }
  return Behaviour::handleMessage(n, arg);
}

// Covers the object references the builder fills in, including the lists of panels and cards. The
// sprite names and counters are plain values and need no mapping.
void GunShopControl::remapRefs(const eng::CloneMap& map) {
  map.remap(WeaponPanels);
  map.remap(CloseB);
  map.remap(CloseB_2);
  map.remap(GunShopButtonsPanel);
  map.remap(GunShopButtonsPanel_2);
  map.remap(ConfirmBuyW);
  map.remap(ConfirmBuyDescT);
  map.remap(ConfirmBuyMoneyCostT);
  map.remap(ConfirmBuyInDescDescT);
  map.remap(ConfirmBuyProvisionW);
  map.remap(CountProvision);
  map.remap(CostMoneyProvision);
  map.remap(ProvisionDesc);
  map.remap(ProvisionIcon);
  map.remap(Down_Arrow_Provision);
  map.remap(ConfirmBuyAmmoW);
  map.remap(CountAmmo);
  map.remap(CostMoneyAmmo);
  map.remap(AmmoDesc);
  map.remap(AmmoIcon);
  map.remap(Down_Arrow_Ammo);
  map.remap(WindowNoMorePlace);
  map.remap(UpImg);
  map.remap(DownImg);
  map.remap(WeaponBuyP);
  map.remap(WHControl);
  map.remap(WeaponsInPanel);
}

// ---- The window ----

namespace {

// The sweep plays once per raised flag; entering it lowers the flag again, so the next raise
// from the shelf item plays it anew.
class LowerFlagOnEnter final : public eng::StateHook {
 public:
  // The flag's name comes from the "AnimName" field of the state in the controller text. If it is
  // missing or not a string the name stays empty and entering the state does nothing.
  void configure(const eng::HookFields& fields) override {
    if (auto it = fields.find("AnimName"); it != fields.end())
      if (auto* s = std::get_if<std::string>(&it->second)) flag_ = *s;
  }
  void onStateEnter(eng::Animator& a) override {
    if (!flag_.empty()) a.setBool(flag_, false);
  }

 private:
  std::string flag_;
};

// Must equal the "type" of the hooks in the controller text below, which refers to the class by
// this name.
constexpr const char* kSweepHook = "ShopLightLowerFlag";

// Two sweeps: a quick one left to right and a slower one right to left.
constexpr const char* kSweepController = R"({
  "parameters": [{"name": "IsStart", "type": "bool"}, {"name": "IsStart_2", "type": "bool"}],
  "default": "idle",
  "states": [
    {"name": "idle", "motion": {"clip": {"length": 1, "loop": true, "tracks": [
      {"path": "Light", "property": "active", "keys": [{"time": 0, "value": false}]}]}}, "loop": true},
    {"name": "sweep", "hooks": [{"type": "ShopLightLowerFlag", "AnimName": "IsStart"}],
     "motion": {"clip": {"length": 0.7, "tracks": [
      {"path": "Light", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.7, "value": false}]},
      {"path": "Light", "property": "position", "keys": [{"time": 0, "value": [-95, 20]}, {"time": 0.7, "value": [95, 20]}]}]}}},
    {"name": "sweep_2", "hooks": [{"type": "ShopLightLowerFlag", "AnimName": "IsStart_2"}],
     "motion": {"clip": {"length": 1.1, "tracks": [
      {"path": "Light", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 1.1, "value": false}]},
      {"path": "Light", "property": "position", "keys": [{"time": 0, "value": [95, 20]}, {"time": 1.1, "value": [-95, 20]}]}]}}}
  ],
  "transitions": [
    {"from": "idle", "to": "sweep", "conditions": [{"param": "IsStart", "op": "true"}]},
    {"from": "idle", "to": "sweep_2", "conditions": [{"param": "IsStart_2", "op": "true"}]},
    {"from": "sweep", "to": "idle", "exitTime": 1},
    {"from": "sweep_2", "to": "idle", "exitTime": 1}
  ]
})";

// The hook is registered before the text is loaded, since the text names it. The check avoids a
// second registration on later calls, and the static keeps one controller that all the cards
// share; their flags live in their own animators.
std::shared_ptr<const eng::AnimatorController> sweepController() {
  if (!eng::hasStateHook(kSweepHook)) eng::registerStateHook<LowerFlagOnEnter>(kSweepHook);
  static std::shared_ptr<const eng::AnimatorController> c = eng::loadAnimatorController(kSweepController, "shop light sweep");
  return c;
}

// Holds what the building steps share: the world, the controller to fill, the frame that takes the
// panels and a reference for the button handlers. It lives just as long as buildGunShopWindow
// runs.
struct ShopBuilder {
  eng::World& w;
  GunShopControl& shop;
  eng::GameObject& frame;
  eng::Ref<GunShopControl> ref;

  // The handler copies the reference and the method pointer, not the builder, which is gone by the
  // time a button is tapped. The test makes a tap do nothing once the controller no longer exists.
  std::function<void()> call(void (GunShopControl::*fn)()) {
    return [r = ref, fn] {
      if (r) (r.get()->*fn)();
    };
  }
  std::function<void()> callInt(void (GunShopControl::*fn)(int), int v) {
    return [r = ref, fn, v] {
      if (r) (r.get()->*fn)(v);
    };
  }

  // The tabs and the arrows are separate groups because showPanel switches them separately:
  // supplies and ammunition keep the tabs but have no pages.
  void tabs() {
    auto& bar = camp::Group(w, frame, "GunShopButtonsPanel", {{0, 238}, {900, 60}});
    shop.GunShopButtonsPanel = &bar;
    camp::TextButton(w, bar, "Weapons", {{-300, 0}, {260, 56}}, Text::Key("Life_Weapons"), call(&GunShopControl::OpenWeaponBuy));
    camp::TextButton(w, bar, "Supplies", {{0, 0}, {260, 56}}, Text::Key("Shop_Supplies"), call(&GunShopControl::OpenProvisionBuy));
    camp::TextButton(w, bar, "Ammo", {{300, 0}, {260, 56}}, Text::Key("Shop_Ammo"), call(&GunShopControl::OpenAmmoBuy));

    auto& arrowsPanel = camp::Group(w, frame, "GunShopButtonsPanel_2", {{530, -20}, {80, 300}});
    shop.GunShopButtonsPanel_2 = &arrowsPanel;
    // Up goes a page back and down a page forward, matching the signs OnArrowButton adds to
    // curPage.
    auto arrows = shop::MakePageArrows(w, arrowsPanel, {0, 0}, callInt(&GunShopControl::OnArrowButton, -1),
                                       callInt(&GunShopControl::OnArrowButton, 1));
    shop.UpImg = arrows.up;
    shop.DownImg = arrows.down;
    shop.OnUpSpr = arrows.onUp;
    shop.OffUpSpr = arrows.offUp;
    shop.OnDownSpr = arrows.onDown;
    shop.OffDownSpr = arrows.offDown;
  }

  // Creates panel 0. The cards of all pages exist at once and lie over each other in four columns;
  // showShelf decides which four are visible.
  void shelf() {
    auto& panel = camp::Group(w, frame, "Shelf", {{-20, -25}, {1000, 440}});
    shop.WeaponPanels.push_back(&panel);
    camp::Icon(w, panel, "Furniture", {{0, 0}, {1000, 440}}, shop::Art("shelf"));
    for (int i = 0; i < shop::kShelfItems; ++i) {
      const int column = i % 4;
      const int weapon = shop::ShelfWeaponIndex(i);
      // Columns are 248 apart from -372: item 5 is in column 1, so it sits at -372 + 248 = -124.
      // The tap passes the weapon's index, not the card's number, because the shelf has an order
      // of its own.
      auto& b = camp::IconButton(w, panel, "Item" + std::to_string(i), {{-372.f + 248.f * float(column), 10}, {224, 360}},
                                 shop::Art("counter"), callInt(&GunShopControl::OpenWeaponBuyDesc, weapon));
      auto& item = b.gameObject();
      auto& picture = camp::Icon(w, item, "Weapon", {{0, 70}, {160, 80}}, std::string());
      // The clips find this picture by the path "Light" under the card, so the name and the parent
      // must stay. It starts hidden at the left end of the sweep, as in the idle state.
      auto& light = camp::Icon(w, item, "Light", {{-95, 20}, {70, 260}}, shop::Art("light"));
      light.gameObject().setActive(false);
      auto& fx = item.add<LightAnimationInShop>();
      fx.weaponIndex = weapon;
      fx.picture = &picture;
      fx.name = &camp::TextLabel(w, item, "Name", {{0, -40}, {200, 40}}, Text::Plain(""), 26);
      fx.price = &shop::PriceLine(w, item, "Price", {{0, -135}, {150, 40}}, 28);
      auto& anim = item.add<eng::Animator>();
      if (auto c = sweepController()) anim.setController(c);
      fx.Anim = &anim;
      // The order of this list is the order of the pages, four cards to a page.
      shop.WeaponsInPanel.push_back(&item);
    }
  }

  // Creates panel 1, which has neither tabs nor arrows while shown, so its own Back button leads
  // to the shelf. Its contents stay blank until SetValuesInBuyWeaponPanel fills them for a chosen
  // weapon.
  void description() {
    auto& panel = camp::Group(w, frame, "Description", {{0, -20}, {1080, 520}});
    shop.WeaponPanels.push_back(&panel);
    auto& buy = panel.add<WeaponBuyPanel>();
    shop.WeaponBuyP = &buy;
    camp::Icon(w, panel, "Counter", {{-300, 60}, {420, 300}}, shop::Art("counter_wide"));
    buy.WeaponI = &camp::Icon(w, panel, "Picture", {{-300, 90}, {320, 160}}, std::string());
    buy.WeaponName = &camp::TextLabel(w, panel, "Name", {{-300, -130}, {420, 50}}, Text::Plain(""), 34);
    buy.WeaponCost = &shop::PriceLine(w, panel, "Cost", {{-300, -190}, {200, 48}}, 34);
    // Same order as the values set in SetValuesInBuyWeaponPanel; swapping two here would put a
    // number under the wrong caption. The bars go down in steps of 80, at heights 150, 70, -10 and
    // -90.
    const char* captions[4] = {"Shop_Damage", "Shop_Crit", "Shop_FireRate", "Shop_Magazine"};
    for (std::size_t i = 0; i < 4; ++i) {
      auto bar = shop::MakeValueBar(w, panel, "Bar" + std::to_string(i), {{250, 150 - 80 * float(i)}, {520, 50}}, captions[i], false);
      buy.Sliders[i] = {bar.slider, bar.value};
    }
    buy.BuyB = &camp::TextButton(w, panel, "Buy", {{380, -190}, {220, 64}}, Text::Key("BUY"), call(&GunShopControl::OpenWeaponConfirmBuy));
    camp::TextButton(w, panel, "Back", {{130, -190}, {220, 64}}, Text::Key("Back"), call(&GunShopControl::Back), camp::ButtonLook::Dark);
  }

  // Creates panel 2. The place of a card in the table is also its type: 0 food, 1 medkits. The
  // pictures in ProvisionTypeS, which the count window reuses, follow the same order.
  void provisions() {
    auto& panel = camp::Group(w, frame, "Provisions", {{0, -40}, {1000, 440}});
    shop.WeaponPanels.push_back(&panel);
    shop.ProvisionTypeS = {shop::Art("items/icon/food"), shop::Art("items/icon/medkit")};
    const struct {
      const char* name;
      const char* key;
      int price;
    } cards[2] = {{"Food", "PROVISION", shop::kFoodPrice}, {"Medkit", "Medkit", shop::kMedkitPrice}};
    for (int i = 0; i < 2; ++i) {
      auto& b = camp::IconButton(w, panel, cards[i].name, {{-170.f + 340.f * float(i), 0}, {300, 400}}, shop::Art("counter"),
                                 callInt(&GunShopControl::OpenProvisionConfirmBuy, i));
      camp::Icon(w, b.gameObject(), "Picture", {{0, 70}, {192, 160}}, shop.ProvisionTypeS[std::size_t(i)]);
      camp::TextLabel(w, b.gameObject(), "Name", {{0, -50}, {260, 44}}, Text::Key(cards[i].key), 30);
      // On the counter's lower shelf, below its stripe, as on the weapon cards.
      auto& price = shop::PriceLine(w, b.gameObject(), "Price", {{0, -150}, {150, 44}}, 30);
      camp::SetText(price, std::to_string(cards[i].price));
    }
  }

  // Creates panel 3. The loop index is at once the card's column, the picture's slot in AmmoTypeS
  // and the type given to AmmoLotOf, so the two tables here must keep the order of the lots.
  void ammunition() {
    auto& panel = camp::Group(w, frame, "Ammunition", {{-20, -40}, {1000, 440}});
    shop.WeaponPanels.push_back(&panel);
    const char* art[4] = {"items/icon/ammo_pistol", "items/icon/ammo_smg", "items/icon/ammo_rifle", "items/icon/ammo_shotgun"};
    const char* keys[4] = {"Pistol ammo", "SMG ammo", "Rifle ammo", "Shotgun ammo"};
    for (int i = 0; i < 4; ++i) {
      shop.AmmoTypeS[std::size_t(i)] = shop::Art(art[i]);
      const shop::AmmoLot* lot = shop::AmmoLotOf(i);
      auto& b = camp::IconButton(w, panel, "Ammo" + std::to_string(i), {{-372.f + 248.f * float(i), 0}, {224, 400}}, shop::Art("counter"),
                                 callInt(&GunShopControl::OpenAmmoConfirmBuy, i));
      camp::Icon(w, b.gameObject(), "Picture", {{0, 80}, {160, 128}}, shop.AmmoTypeS[std::size_t(i)]);
      camp::TextLabel(w, b.gameObject(), "Name", {{0, -30}, {200, 40}}, Text::Key(keys[i]), 26);
      camp::TextLabel(w, b.gameObject(), "Lot", {{0, -75}, {200, 36}}, Text::Plain(camp::Times(lot->rounds)), 26);
      auto& price = shop::PriceLine(w, b.gameObject(), "Price", {{0, -150}, {150, 40}}, 28);
      camp::SetText(price, std::to_string(lot->price));
    }
  }

  // The question windows hang from the root rather than from a panel, so showPanel does not touch
  // them and each handler has to hide its own.
  void confirmations(eng::GameObject& root) {
    auto weapon = camp::ConfirmWindow(w, root, "ConfirmBuyW", Text::Plain(""), true);
    shop.ConfirmBuyW = weapon.root;
    shop.ConfirmBuyDescT = weapon.desc;
    shop.ConfirmBuyMoneyCostT = weapon.price;
    // The title was created empty; OpenWeaponConfirmBuy writes the weapon's question into it.
    if (auto* t = camp::Body(*weapon.root).findChild("Title")) shop.ConfirmBuyInDescDescT = t->get<eng::Label>();
    weapon.yes->setOnClick(call(&GunShopControl::YesBuying));
    weapon.no->setOnClick(call(&GunShopControl::NoNotBuy));

    using Handler = void (GunShopControl::*)();
    // Supplies and ammunition use the same kind of window and differ in the title and the four
    // handlers. The arrows arrive as pictures, so their button is fetched from the same object.
    auto countWindow = [&](const char* name, const char* titleKey, Handler fewer, Handler more, Handler yes, Handler no) {
      auto parts = shop::MakeCountWindow(w, root, name, Text::Key(titleKey), "BUY");
      parts.fewer->gameObject().get<eng::Button>()->setOnClick(call(fewer));
      parts.more->gameObject().get<eng::Button>()->setOnClick(call(more));
      parts.yes->setOnClick(call(yes));
      parts.no->setOnClick(call(no));
      return parts;
    };
    auto prov = countWindow("ConfirmBuyProvisionW", "Shop_Supplies", &GunShopControl::RemoveProvision, &GunShopControl::AddProvision,
                            &GunShopControl::YesProvisionBuying, &GunShopControl::NoNotProvisionBuy);
    shop.ConfirmBuyProvisionW = prov.root;
    shop.ProvisionIcon = prov.icon;
    shop.ProvisionDesc = prov.desc;
    shop.CountProvision = prov.count;
    shop.CostMoneyProvision = prov.price;
    // The fewer arrow is kept as well, because setDownArrow turns and recolours it as the count
    // moves off or back to its minimum.
    shop.Down_Arrow_Provision = prov.fewer;

    auto ammo = countWindow("ConfirmBuyAmmoW", "Shop_Ammo", &GunShopControl::RemoveAmmo, &GunShopControl::AddAmmo,
                            &GunShopControl::YesAmmoBuying, &GunShopControl::NoNotAmmoBuy);
    shop.ConfirmBuyAmmoW = ammo.root;
    shop.AmmoIcon = ammo.icon;
    shop.AmmoDesc = ammo.desc;
    shop.CountAmmo = ammo.count;
    shop.CostMoneyAmmo = ammo.price;
    shop.Down_Arrow_Ammo = ammo.fewer;
    shop.Arrow_White = shop::Art("arrow/white");
    shop.Arrow_Black = shop::Art("arrow/black");

    auto full = camp::ConfirmWindow(w, root, "WindowNoMorePlace", Text::Key("Shop_NoPlaceAsk"), false);
    if (auto* t = camp::Body(*full.root).findChild("Title"))
      if (auto* lc = t->get<LocalizationComponent>()) lc->ID = "Base_NoPlace";
    shop.WindowNoMorePlace = full.root;
    // The answer is a bool, which neither call nor callInt can pass, so these two handlers are
    // written out with the same guard.
    full.yes->setOnClick([r = ref] {
      if (r) r->OnWindowNoMorePlaceYesNo(true);
    });
    full.no->setOnClick([r = ref] {
      if (r) r->OnWindowNoMorePlaceYesNo(false);
    });
  }
};

}  // namespace

// The four panel steps must keep this order, since each appends its panel to WeaponPanels and the
// controller opens them by number. The controller sits on the root, so hiding the root in Close()
// hides the whole window.
eng::GameObject& buildGunShopWindow(eng::World& w, eng::GameObject& canvas) {
  auto& root = shop::ShopWindow(w, canvas, "GunShop", "GUNSHOP");
  auto& frame = camp::Body(root);
  auto& shop = root.add<GunShopControl>();
  ShopBuilder b{w, shop, frame, eng::Ref<GunShopControl>(&shop)};
  b.tabs();
  b.shelf();
  b.description();
  b.provisions();
  b.ammunition();
  shop.CloseB = &camp::CloseButton(w, frame, b.call(&GunShopControl::Close));
  shop.CloseB_2 = &camp::TextButton(w, frame, "Leave", {{470, -290}, {180, 52}}, Text::Key("Close"), b.call(&GunShopControl::Close),
                                    camp::ButtonLook::Dark);
  b.confirmations(root);
  return root;
}

}  // namespace holdout
