/*
 * Builds the workshop window and runs it: a paged list of weapons and an upgrade panel share one
 * frame and take turns being shown. Enabling the window reads the weapons from WHIDB and draws the
 * first page; OnOpenUpgradePanel swaps the list for the panel. An upgrade runs in two halves:
 * OnButtonUpgrade asks for confirmation, and GetReply, called with the answer, checks the
 * conditions again before it takes the money. While the question is open, pending_ is set and the
 * close button is disabled.
 */
#include "game/camp/workshop.hpp"

#include <algorithm>
#include <functional>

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

namespace holdout {

using camp::Place;
using camp::Text;

namespace {

// A label that was not wired up is skipped, so callers need no null test of their own.
void setLabel(const eng::Ref<eng::Label>& l, const std::string& text) {
  if (l) camp::SetText(*l, text);
}

void plainRow(const eng::Ref<eng::Label>& label, const eng::Ref<eng::Slider>& slider, float v, float m, const std::string& suffix) {
  setLabel(label, shop::ShortNumber(v) + suffix);
  if (slider) shop::SetBar(*slider, m, v);
}

// The bar stays at the present value v, while the text and the preview image show the next value
// n. Damage going from 40 to 50 with m at 100 puts the bar at 40, the text at 50 and the preview
// fill at 0.5. Testing m for 0 keeps the division out of trouble.
void previewRow(const eng::Ref<eng::Label>& label, const eng::Ref<eng::Slider>& slider, const eng::Ref<eng::Image>& preview, float v,
                float n, float m, const std::string& suffix) {
  setLabel(label, shop::ShortNumber(n) + suffix);
  if (slider) shop::SetBar(*slider, m, v);
  // A bar already full has nothing left to preview.
  if (preview) preview->fillAmount = v == m || m == 0 ? 0.0f : n / m;
}

}  // namespace

namespace shop {

void DrawPage(const std::vector<WareHouseItemPtr>& guns, int& curPage, int& maxPage, std::array<eng::Ref<WHIPlace>, 4>& places,
              eng::Image* up, eng::Image* down, const std::string& onUp, const std::string& offUp, const std::string& onDown,
              const std::string& offDown) {
  maxPage = MaxPage(int(guns.size()));
  // The list may be shorter than when curPage was chosen, so the page is pulled back to the last
  // one. maxPage is an index, not a count.
  curPage = std::clamp(curPage, 0, maxPage);
  SetArrow(up, curPage > 0, onUp, offUp);
  SetArrow(down, curPage < maxPage, onDown, offDown);
  for (std::size_t i = 0; i < places.size(); ++i) {
    // With 6 guns on page 1, at runs from 4 to 7: the first two places get guns 4 and 5, the other
    // two get nullptr.
    const std::size_t at = std::size_t(curPage) * places.size() + i;
    if (places[i]) places[i]->Init(at < guns.size() ? guns[at] : nullptr);
  }
}

}  // namespace shop

// ---- WindowUpgrade ----

void WindowUpgrade::OpenUpgradeItem(const WareHouseItemPtr& item_) {
  item = item_;
  // Opening an item drops a question still open, so GetReply ignores its answer.
  pending_ = false;
  if (!item_) return;
  const Weapon* def = item_->Definition();
  if (WeaponImg) shop::ShowPicture(*WeaponImg, shop::ItemSprite(def ? def->WeaponIcon : std::string()), 2.0f);
  level = item_->weaponLevel;
  // Levels count from 0 inside and from 1 on screen.
  setLabel(LvLT, std::to_string(level + 1) + camp::Loc("LvlSuffix", " LVL"));
  setLabel(WeaponNameT, item_->Name());
  const bool canUpgrade = level < itemid::kMaxWeaponLevel;
  if (canUpgrade) {
    setLabel(tUpgradeButton, shop::Text("Upgrade"));
    // The price is kept in the member, so GetReply charges what was quoted here even if the
    // building level has changed since.
    price = shop::UpgradePrice(shop::BuildingLevel(BUILDING_TYPE::WORKSHOP), level);
    setLabel(CostT, std::to_string(price));
  } else {
    setLabel(tUpgradeButton, "MAX");
    setLabel(CostT, "----");
  }
  if (bUpgrade) camp::SetUsable(*bUpgrade, canUpgrade);
  if (!def) return;

  // The clamp keeps the index inside the per-level arrays whatever level the item carries.
  const std::size_t now = std::size_t(std::clamp(level, 0, Weapon::kLevels - 1));
  // At the top level next equals now and both halves show the same values. The step of one relies
  // on kMaxWeaponLevel being no more than kLevels - 1; otherwise it would read past the arrays.
  const std::size_t next = canUpgrade ? now + 1 : now;
  const float fire = float(def->TempInMinute);
  plainRow(AmmoMS, AmmoMSSlider, float(def->AmmoCount[now]), 60, "");
  // CritChance is a fraction: 0.25 is shown as 25% on a bar that is full at 100.
  plainRow(CritMS, CritMSSlider, def->CritChance[now] * 100.0f, 100, "%");
  plainRow(FireMS, FireMSSlider, float(def->Damage[now]), 100, "");
  plainRow(FireTMS, FireTMSSlider, fire, 1000, "");
  previewRow(AmmoNS, AmmoNSSlider, iAmmo, float(def->AmmoCount[now]), float(def->AmmoCount[next]), 60, "");
  previewRow(CritNS, CritNSSlider, iCrit, def->CritChance[now] * 100.0f, def->CritChance[next] * 100.0f, 100, "%");
  previewRow(FireNS, FireNSSlider, iFire, float(def->Damage[now]), float(def->Damage[next]), 100, "");
  // The rate of fire has one value for all levels, so present and next are the same here.
  previewRow(FireTNS, FireTNSSlider, iTemp, fire, fire, 1000, "");
}

void WindowUpgrade::OnButtonUpgrade() {
  if (!item || item->weaponLevel >= itemid::kMaxWeaponLevel || pending_) return;
  if (workShopControl) workShopControl->BlockCloseButton(true);
  // Set before the question is asked, so that even an answer given at once is accepted by
  // GetReply.
  pending_ = true;
  eng::Ref<WindowUpgrade> self(this);
  shop::AskConfirmation(camp::Phrase("Base_UpgradeFor", "Upgrade {0} for", item->Name()), price, [self](int res) {
    if (self) self->GetReply(res);
  });
}

// Only 1 means yes. pending_ is cleared and the close button released before the answer is looked
// at, so a refusal or a failed check leaves the window usable.
void WindowUpgrade::GetReply(int res_) {
  if (!pending_) return;
  pending_ = false;
  if (workShopControl) workShopControl->BlockCloseButton(false);
  shop::CloseConfirmation();
  if (res_ != 1 || !item) return;
  // The weapon may have left the stock or reached the top level while the question was open, so
  // ownership and level are tested again before money changes hands.
  const bool owned = std::find(WHIDB::total.begin(), WHIDB::total.end(), item) != WHIDB::total.end();
  if (!owned || item->weaponLevel >= itemid::kMaxWeaponLevel) return;
  if (shop::Money() < price) {
    shop::ShowNotEnoughMoney();
    return;
  }
  camp::SaveOnce once;
  shop::SetMoney(shop::Money() - price);
  item->UpgradeLevel();
  // Comes after UpgradeLevel because it reads weaponLevel again to redraw the rows and quote the
  // price of the following level.
  OpenUpgradeItem(item);
  shop::Traded();
  shop::Save();
}

// Every Ref member passes through the map here, so a newly added one needs its own entry. The item
// is no Ref and stays as it is.
void WindowUpgrade::remapRefs(const eng::CloneMap& map) {
  for (auto* r : {&WeaponImg, &iAmmo, &iCrit, &iFire, &iTemp}) map.remap(*r);
  for (auto* r : {&WeaponNameT, &LvLT, &CostT, &tUpgradeButton, &AmmoMS, &CritMS, &FireMS, &FireTMS, &AmmoNS, &CritNS, &FireNS, &FireTNS})
    map.remap(*r);
  for (auto* r : {&AmmoMSSlider, &CritMSSlider, &FireMSSlider, &FireTMSSlider, &AmmoNSSlider, &CritNSSlider, &FireNSSlider, &FireTNSSlider})
    map.remap(*r);
  map.remap(bUpgrade);
  map.remap(workShopControl);
}

// ---- WorkShopControl ----

void WorkShopControl::awake() { s = this; }

void WorkShopControl::onDestroy() {
  // Clears s only if it still names this object; a later instance that has taken over keeps its
  // place.
  if (s == this) s.reset();
}

// Each opening starts on the list at page 0 with the stock read anew, and lifts a block on the
// close button that an unanswered question may have left.
void WorkShopControl::onEnable() {
  curPage = 0;
  guns.clear();
  WHIDB::GetGuns(guns);
  camp::Show(WorkShopPanels[0].get(), true);
  camp::Show(WorkShopPanels[1].get(), false);
  BlockCloseButton(false);
  RefreshPage();
}

void WorkShopControl::RefreshPage() {
  shop::DrawPage(guns, curPage, maxPage, itemPlaces, UpImg.get(), DownImg.get(), OnUpSpr, OffUpSpr, OnDownSpr, OffDownSpr);
}

void WorkShopControl::OnButtonUpDown(int dir_) {
  // 1 turns forward and -1 back. At either end the page stays and is merely drawn again; other
  // values do nothing.
  if (dir_ == 1 && curPage < maxPage) ++curPage;
  else if (dir_ == -1 && curPage > 0) --curPage;
  else if (dir_ != 1 && dir_ != -1) return;
  RefreshPage();
}

void WorkShopControl::OnOpenUpgradePanel(const WareHouseItemPtr& item_) {
  camp::Show(WorkShopPanels[0].get(), false);
  camp::Show(WorkShopPanels[1].get(), true);
  if (windowUpgrade) windowUpgrade->OpenUpgradeItem(item_);
}

void WorkShopControl::OnCloseUpgradePanel() {
  camp::Show(WorkShopPanels[0].get(), true);
  camp::Show(WorkShopPanels[1].get(), false);
  // An upgrade may have changed a weapon on this page, so the places are filled again. The page
  // number is kept.
  RefreshPage();
}

void WorkShopControl::BlockCloseButton(bool blc_) {
  if (CloseB_2) CloseB_2->setInteractable(!blc_);
}

void WorkShopControl::OnCloseWorkShop() {
  camp::Show(WorkShopPanels[0].get(), true);
  camp::Show(WorkShopPanels[1].get(), false);
  gameObject().setActive(false);
  shop::CloseBuildingWindows();
}

bool WorkShopControl::handleMessage(std::string_view n, const eng::MessageArg& arg) {
  // A message without an int counts as 0: OnButtonUpDown then does nothing and BlockCloseButton
  // releases the button.
  const int i = std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0;
  if (n == "OnButtonUpDown") OnButtonUpDown(i);
  else if (n == "OnCloseUpgradePanel") OnCloseUpgradePanel();
  else if (n == "OnCloseWorkShop") OnCloseWorkShop();
  else if (n == "BlockCloseButton") BlockCloseButton(i != 0);
  else return Behaviour::handleMessage(n, arg);
  return true;
}

void WorkShopControl::remapRefs(const eng::CloneMap& map) {
  for (auto& p : itemPlaces) map.remap(p);
  for (auto& p : WorkShopPanels) map.remap(p);
  map.remap(windowUpgrade);
  map.remap(UpImg);
  map.remap(DownImg);
  map.remap(bUp);
  map.remap(bDown);
  map.remap(CloseB_2);
}

// ---- The window ----

eng::GameObject& buildWorkshopWindow(eng::World& w, eng::GameObject& canvas) {
  auto& root = shop::ShopWindow(w, canvas, "Workshop", "WORKSHOP");
  auto& frame = camp::Body(root);
  auto& ws = root.add<WorkShopControl>();
  auto call = [ref = eng::Ref<WorkShopControl>(&ws)](std::function<void(WorkShopControl&)> fn) { return shop::Call(ref, std::move(fn)); };

  auto& list = camp::Group(w, frame, "List", {{0, -20}, {1180, 560}});
  ws.WorkShopPanels[0] = &list;
  for (int i = 0; i < shop::kPlacesPerPage; ++i) {
    // Centres lie 265 apart at -437.5, -172.5, 92.5 and 357.5; with places 250 wide that leaves
    // gaps of 15. itemPlaces has four slots, so kPlacesPerPage must not exceed 4.
    auto& place = shop::MakePlace(w, list, "Place" + std::to_string(i), {{-437.5f + 265.f * float(i), 0}, {250, 420}}, "Upgrade");
    place.WSC = &ws;
    ws.itemPlaces[std::size_t(i)] = &place;
  }
  auto arrows = shop::MakePageArrows(w, list, {530, 0}, call([](WorkShopControl& c) { c.OnButtonUpDown(-1); }),
                                     call([](WorkShopControl& c) { c.OnButtonUpDown(1); }));
  ws.UpImg = arrows.up;
  ws.DownImg = arrows.down;
  ws.OnUpSpr = arrows.onUp;
  ws.OffUpSpr = arrows.offUp;
  ws.OnDownSpr = arrows.onDown;
  ws.OffDownSpr = arrows.offDown;
  ws.bUp = ws.UpImg->gameObject().get<eng::Button>();
  ws.bDown = ws.DownImg->gameObject().get<eng::Button>();

  auto& panel = camp::Group(w, frame, "Upgrade", {{0, -20}, {1180, 560}});
  ws.WorkShopPanels[1] = &panel;
  panel.setActive(false);
  auto& up = panel.add<WindowUpgrade>();
  up.workShopControl = &ws;
  ws.windowUpgrade = &up;
  camp::Icon(w, panel, "Counter", {{-380, 90}, {380, 260}}, shop::Art("counter_wide"));
  up.WeaponImg = &camp::Icon(w, panel, "Picture", {{-380, 110}, {320, 160}}, std::string());
  up.WeaponNameT = &camp::TextLabel(w, panel, "Name", {{-380, -70}, {380, 48}}, Text::Plain(""), 32);
  up.LvLT = &camp::TextLabel(w, panel, "Level", {{-380, -115}, {380, 40}}, Text::Plain(""), 28);
  up.LvLT->color = camp::Palette::accent();
  up.CostT = &shop::PriceLine(w, panel, "Cost", {{-380, -165}, {200, 44}}, 32);

  camp::TextLabel(w, panel, "NowTitle", {{200, 230}, {600, 40}}, Text::Key("Work_Now"), 26);
  camp::TextLabel(w, panel, "NextTitle", {{200, 30}, {600, 40}}, Text::Key("Work_Next"), 26);
  // The captions and the five pointer tables below share one order, so index i must mean the same
  // value in each. Fire is the damage and FireT the rate of fire.
  const char* captions[4] = {"Shop_Magazine", "Shop_Crit", "Shop_Damage", "Shop_FireRate"};
  eng::Ref<eng::Label>* nowLabels[4] = {&up.AmmoMS, &up.CritMS, &up.FireMS, &up.FireTMS};
  eng::Ref<eng::Slider>* nowBars[4] = {&up.AmmoMSSlider, &up.CritMSSlider, &up.FireMSSlider, &up.FireTMSSlider};
  eng::Ref<eng::Label>* nextLabels[4] = {&up.AmmoNS, &up.CritNS, &up.FireNS, &up.FireTNS};
  eng::Ref<eng::Slider>* nextBars[4] = {&up.AmmoNSSlider, &up.CritNSSlider, &up.FireNSSlider, &up.FireTNSSlider};
  eng::Ref<eng::Image>* previews[4] = {&up.iAmmo, &up.iCrit, &up.iFire, &up.iTemp};
  for (std::size_t i = 0; i < 4; ++i) {
    auto now = shop::MakeValueBar(w, panel, "Now" + std::to_string(i), {{200, 190 - 40 * float(i)}, {600, 36}}, captions[i], false);
    *nowLabels[i] = now.value;
    *nowBars[i] = now.slider;
    auto next = shop::MakeValueBar(w, panel, "Next" + std::to_string(i), {{200, -10 - 40 * float(i)}, {600, 36}}, captions[i], true);
    *nextLabels[i] = next.value;
    *nextBars[i] = next.slider;
    *previews[i] = next.preview;
  }
  eng::Ref<WindowUpgrade> upRef(&up);
  // The caption starts empty because OpenUpgradeItem writes it through tUpgradeButton, found just
  // below as the child named "Text".
  up.bUpgrade = &camp::TextButton(w, panel, "UpgradeButton", {{350, -220}, {260, 64}}, Text::Plain(""), [upRef] {
    if (upRef) upRef->OnButtonUpgrade();
  });
  if (auto* t = up.bUpgrade->gameObject().findChild("Text")) up.tUpgradeButton = t->get<eng::Label>();
  camp::TextButton(w, panel, "Back", {{60, -220}, {220, 64}}, Text::Key("Back"), call([](WorkShopControl& c) { c.OnCloseUpgradePanel(); }),
                   camp::ButtonLook::Dark);

  // Parented to the frame and not to a panel, so the same button serves the list and the upgrade
  // view.
  ws.CloseB_2 = &camp::CloseButton(w, frame, call([](WorkShopControl& c) { c.OnCloseWorkShop(); }));
  return root;
}

}  // namespace holdout
