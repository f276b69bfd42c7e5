#include "game/camp/warehouse.hpp"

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
#include "game/camp/workshop.hpp"
#include "game/core/core_services.hpp"
#include "game/core/hero.hpp"
#include "game/frontend/localization_component.hpp"

namespace holdout {

using camp::Place;
using camp::Text;

namespace {

// The look of a sell window's arrow that has nothing more to do.
eng::Color cBlack() { return camp::Palette::disabled(); }

void setLabel(const eng::Ref<eng::Label>& l, const std::string& text) {
  if (l) camp::SetText(*l, text);
}

void showRef(const eng::Ref<eng::GameObject>& go, bool on) { camp::Show(go.get(), on); }

void showPart(const eng::Ref<eng::Label>& l, bool on) {
  if (l) camp::Show(&l->gameObject(), on);
}
void showPart(const eng::Ref<eng::Image>& i, bool on) {
  if (i) camp::Show(&i->gameObject(), on);
}

bool inStock(const WareHouseItemPtr& item) {
  return item && std::find(WHIDB::total.begin(), WHIDB::total.end(), item) != WHIDB::total.end();
}

const Weapon* definitionOf(const WareHouseItem& item) { return item.Definition(); }

}  // namespace

// ---- WHIPlace ----

void WHIPlace::Init(const WareHouseItemPtr& item_) {
  item = item_;
  if (!item_) {
    showPart(tNum, false);
    showPart(ItemDesc, false);
    showPart(LvlDesc, false);
    showPart(WeaponI, false);
    showPart(iOwner, false);
    if (MainBut) camp::Show(&MainBut->gameObject(), false);
    return;
  }
  showPart(ItemDesc, true);
  setLabel(ItemDesc, item_->Name());
  if (WHC && MainBut)
    if (auto* caption = MainBut->gameObject().findChild("Text"))
      if (auto* lc = caption->get<LocalizationComponent>()) {
        const char* key = WHC->mode == 0 ? "Store_Sell" : "Life_Give";
        if (lc->ID != key) {
          lc->ID = key;
          lc->UpdateLocalization();
        }
      }
  showPart(WeaponI, true);
  if (MainBut) camp::Show(&MainBut->gameObject(), item_->Type != WareHouseItemType::DEFEBLIRATOR);
  showPart(iOwner, item_->weaponOwner > 0);
  if (item_->IsWeapon()) {
    showPart(tNum, false);
    showPart(LvlDesc, true);
    setLabel(LvlDesc, std::to_string(item_->weaponLevel + 1) + camp::Loc("LvlSuffix", " LVL"));
  } else {
    showPart(LvlDesc, false);
    showPart(tNum, true);
    setLabel(tNum, std::to_string(item_->Count));
  }
  if (WeaponI) {
    const Weapon* def = definitionOf(*item_);
    shop::ShowPicture(*WeaponI, shop::ItemSprite(def ? def->WeaponIcon : std::string()), item_->IsSupply() ? 1.2f : 1.0f);
    if (auto* r = WeaponI->gameObject().get<eng::RectTransform>()) r->setAnchoredPosition({0, 49});
  }
}

void WHIPlace::OnButton() {
  if (!item) return;
  if (WSC) {
    WSC->OnOpenUpgradePanel(item);
    return;
  }
  if (!WHC) return;
  if (WHC->mode == 1 || WHC->mode == 2) WHC->ButtonEquipAction(item);
  else if (item->Type != WareHouseItemType::DEFEBLIRATOR) SellItem(item, *WHC);
}

void WHIPlace::remapRefs(const eng::CloneMap& map) {
  map.remap(ItemDesc);
  map.remap(LvlDesc);
  map.remap(tNum);
  map.remap(WeaponI);
  map.remap(iOwner);
  map.remap(MainBut);
  map.remap(WSC);
  map.remap(WHC);
}

// ---- Sell windows ----

void SellWindow::remapRefs(const eng::CloneMap& map) {
  map.remap(WHControl);
  map.remap(CountMoneyT);
  map.remap(ProductImage);
  map.remap(ConfirmB);
  map.remap(NoConfirmB);
  map.remap(CloseB);
  map.remap(CloseB_2);
  map.remap(Buttons_Panel_2);
}

void SellWindow::giveBack(bool bothCloseButtons) {
  showRef(Buttons_Panel_2, true);
  if (CloseB) CloseB->setInteractable(true);
  if (bothCloseButtons && CloseB_2) camp::SetUsable(*CloseB_2, true);
  gameObject().setActive(false);
}

void WindowSellWeapon::Offer(int costWeapon, const WareHouseItemPtr& item) {
  setLabel(CountMoneyT, std::to_string(costWeapon));
  gameObject().setActive(true);
  pending_ = true;
  eng::Ref<WindowSellWeapon> self(this);
  if (ConfirmB) ConfirmB->setOnClick([self, costWeapon, item] {
      if (self) self->YesWeaponSelling(costWeapon, item);
    });
  if (NoConfirmB) NoConfirmB->setOnClick([self] {
      if (self) self->NoNotWeaponSell();
    });
}

void WindowSellWeapon::YesWeaponSelling(int costWeapon, const WareHouseItemPtr& item) {
  if (!pending_) return;
  pending_ = false;
  if (inStock(item)) {
    camp::SaveOnce once;
    WHIDB::Remove(item);
    // Paid only for what really left the stock.
    if (!inStock(item)) {
      shop::SetMoney(shop::Money() + costWeapon);
      shop::Traded();
    }
    if (WHControl) WHControl->RemoveItem(nullptr);
    shop::Save();
  }
  giveBack(true);
}

void WindowSellWeapon::NoNotWeaponSell() {
  pending_ = false;
  giveBack(true);
}

int WindowSellProvision::step() const {
  const int k = idx(weaponID);
  return k >= 0 && k < int(Costs::BuySellLot.size()) ? Costs::BuySellLot[std::size_t(k)] : 1;
}

void WindowSellProvision::refreshTexts() {
  currentCost = shop::SupplySellOffer(weaponID, countProvision);
  setLabel(CountProvision, camp::Times(countProvision));
  setLabel(CountMoneyT, std::to_string(currentCost));
}

void WindowSellProvision::onEnable() {
  if (!item) {
    pending_ = false;
    return;
  }
  weaponID = item->Type;
  countProvision = item->Count;
  refreshTexts();
  if (ArrowUp) ArrowUp->color = cBlack();
  if (ArrowDown) ArrowDown->color = eng::Color::white();
  pending_ = true;
}

void WindowSellProvision::AddProvision() {
  if (!item || countProvision == item->Count) return;
  countProvision += step();
  if (ArrowDown) ArrowDown->color = eng::Color::white();
  if (countProvision >= item->Count) {
    countProvision = item->Count;
    if (ArrowUp) ArrowUp->color = cBlack();
  }
  refreshTexts();
}

void WindowSellProvision::RemoveProvision() {
  if (countProvision < 2) return;
  if (ArrowUp) ArrowUp->color = eng::Color::white();
  countProvision -= step();
  if (countProvision <= 0) {
    countProvision = 0;
    if (ArrowDown) ArrowDown->color = cBlack();
  }
  refreshTexts();
}

void WindowSellProvision::YesProvisionSelling(int) {
  if (!pending_) return;
  pending_ = false;
  if (item && countProvision > 0) {
    const int before = WHIDB::GetNumberOfProps(weaponID);
    if (before >= countProvision) {
      camp::SaveOnce once;
      WHIDB::Add(weaponID, -countProvision);
      // Paid only for the pieces that really left the stock.
      const int sold = before - WHIDB::GetNumberOfProps(weaponID);
      if (sold == countProvision) {
        shop::SetMoney(shop::Money() + currentCost);
        shop::Traded();
        item->Count -= countProvision;
      }
      if (WHControl) WHControl->RemoveItem(nullptr);
      shop::Save();
    }
  }
  giveBack(true);
}

void WindowSellProvision::NoNotProvisionSell() {
  pending_ = false;
  giveBack(false);
}

void WindowSellProvision::remapRefs(const eng::CloneMap& map) {
  SellWindow::remapRefs(map);
  map.remap(CountProvision);
  map.remap(ArrowUp);
  map.remap(ArrowDown);
  map.remap(ArrowUpB);
  map.remap(ArrowDownB);
}

void SellItem(const WareHouseItemPtr& item, WareHouseControl& wareHouse) {
  if (!item) return;
  const Weapon* def = item->Definition();
  if (item->IsWeapon()) {
    auto sell = wareHouse.SellWeapon;
    if (!sell) return;
    item->CostSell = shop::WeaponSellValue(item->CostBuy, item->weaponLevel);
    if (sell->ProductImage) shop::ShowPicture(*sell->ProductImage, shop::ItemSprite(def ? def->WeaponIcon : std::string()), 1.5f);
    wareHouse.OffClosedAndArrows();
    sell->Offer(item->CostSell, item);
  } else {
    auto sell = wareHouse.SellProvision;
    if (!sell) return;
    sell->item = item;
    if (sell->ProductImage) shop::ShowPicture(*sell->ProductImage, shop::ItemSprite(def ? def->WeaponIcon : std::string()), 1.6f);
    wareHouse.OffClosedAndArrows();
    sell->gameObject().setActive(true);
  }
}

// ---- WareHouseControl ----

void WareHouseControl::awake() {
  s = this;
  if (SaleProvisonConfirmW && !SellProvision) SellProvision = SaleProvisonConfirmW->get<WindowSellProvision>();
  if (SaleWeaponConfirmW && !SellWeapon) SellWeapon = SaleWeaponConfirmW->get<WindowSellWeapon>();
}

void WareHouseControl::onDestroy() {
  if (s == this) s.reset();
}

void WareHouseControl::adoptNotice() {
  // One notice, not two: the living quarters show theirs over this window when the camp has
  // no main weapon at all, and its button must lead back to them, as this window's does.
  eng::GameObject* theirs = shop::LivingQuartersNotice();
  if (!theirs || theirs == NotWeaponW.get()) return;
  showRef(NotWeaponW, false);
  NotWeaponW = theirs;
  if (auto* ok = theirs->findChild("Frame/OK"))
    if (auto* b = ok->get<eng::Button>()) {
      eng::Ref<WareHouseControl> self(this);
      b->setOnClick([self] {
        if (self) self->NotWeaponAction();
      });
    }
}

void WareHouseControl::onEnable() {
  adoptNotice();
  if (!isMode) mode = 0;
  isMode = false;
  rebuild();
}

void WareHouseControl::rebuild() {
  // A copy: the stock's shared view is rebuilt by every room check elsewhere.
  guns = WHIDB::GetStock(mode);
  if (Capacity) {
    const int places = shop::WarehousePlaces(shop::BuildingLevel(BUILDING_TYPE::WAREHOUSE));
    const int used = int(WHIDB::GetStock().size());
    setLabel(Capacity, shop::Text("Store_Capacity") + ": " + std::to_string(used) + "/" + std::to_string(places));
  }
  const bool noGun = (mode == 1 || mode == 2) && guns.empty();
  showRef(NotWeaponW, noGun);
  // The living quarters' notice sits beside this window, not inside it, so it has to be moved
  // over it or it is drawn underneath.
  if (noGun && NotWeaponW) NotWeaponW->transform().setAsLastSibling();
  RefreshPage();
}

void WareHouseControl::onDisable() {
  OnClosedAndArrows();
  if (SellProvision) SellProvision->gameObject().setActive(false);
  if (SellWeapon) SellWeapon->gameObject().setActive(false);
  showRef(NotWeaponW, false);
}

void WareHouseControl::Open(int mode_) {
  isMode = true;
  mode = mode_;
  if (gameObject().activeSelf()) {
    onEnable();
    return;
  }
  gameObject().setActive(true);
}

void WareHouseControl::OnButtonUpDown(int dir_) {
  if (dir_ == 1 && curPage < maxPage) ++curPage;
  else if (dir_ == -1 && curPage > 0) --curPage;
  else if (dir_ != 1 && dir_ != -1) return;
  RefreshPage();
}

void WareHouseControl::RemoveItem(const WareHouseItemPtr& item_) {
  if (item_) WHIDB::Remove(item_);
  mode = 0;
  rebuild();
}

void WareHouseControl::ButtonEquipAction(const WareHouseItemPtr& item) {
  if (!item || !item->IsWeapon() || !Hero::selHero || !inStock(item)) return;
  Hero& hero = *Hero::selHero;
  {
    camp::SaveOnce once;
    WHIDB::HeroReturnWeaponToStock(*item);
    item->SetOwner(hero.index + 1);
    hero.weapon[item->Type == WareHouseItemType::PISTOL ? 1 : 0] = item;
    shop::Save();
  }
  gameObject().setActive(false);
  shop::BackToLivingQuarters(item->sWeaponBig, item);
}

void WareHouseControl::OffClosedAndArrows() {
  showRef(Buttons_Panel_2, false);
  if (CloseB) CloseB->setInteractable(false);
  if (CloseB_2) camp::SetUsable(*CloseB_2, false);
}

void WareHouseControl::OnClosedAndArrows() {
  showRef(Buttons_Panel_2, true);
  if (CloseB) CloseB->setInteractable(true);
  if (CloseB_2) camp::SetUsable(*CloseB_2, true);
}

void WareHouseControl::StayArrows() {
  // The next-page arrow is on while entries follow the ones on this page.
  const bool more = int(guns.size()) > (curPage + 1) * shop::kPlacesPerPage;
  shop::SetArrow(DownImg.get(), more, OnDownSpr, OffDownSpr);
}

void WareHouseControl::OffArrows() {
  shop::SetArrow(UpImg.get(), false, OnUpSpr, OffUpSpr);
  shop::SetArrow(DownImg.get(), false, OnDownSpr, OffDownSpr);
}

void WareHouseControl::NotWeaponAction() {
  showRef(NotWeaponW, false);
  gameObject().setActive(false);
  shop::BackToLivingQuartersPage();
}

void WareHouseControl::RefreshPage() {
  shop::DrawPage(guns, curPage, maxPage, itemPlaces, UpImg.get(), DownImg.get(), OnUpSpr, OffUpSpr, OnDownSpr, OffDownSpr);
}

void WareHouseControl::InitItems() { RefreshPage(); }

void WareHouseControl::Close() {
  const bool equipping = mode == 1 || mode == 2;
  gameObject().setActive(false);
  if (equipping) shop::BackToLivingQuartersPage();
  else shop::CloseBuildingWindows();
}

bool WareHouseControl::handleMessage(std::string_view n, const eng::MessageArg& arg) {
  const int i = std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0;
  if (n == "Open") Open(i);
  else if (n == "OnButtonUpDown") OnButtonUpDown(i);
  else if (n == "OffClosedAndArrows") OffClosedAndArrows();
  else if (n == "OnClosedAndArrows") OnClosedAndArrows();
  else if (n == "StayArrows") StayArrows();
  else if (n == "OffArrows") OffArrows();
  else if (n == "NotWeaponAction") NotWeaponAction();
  else if (n == "RefreshPage") RefreshPage();
  else if (n == "InitItems") InitItems();
  else if (n == "Close") Close();
  else return Behaviour::handleMessage(n, arg);
  return true;
}

void WareHouseControl::remapRefs(const eng::CloneMap& map) {
  for (auto& p : itemPlaces) map.remap(p);
  map.remap(UpImg);
  map.remap(DownImg);
  map.remap(bUp);
  map.remap(bDown);
  map.remap(Content);
  map.remap(SaleProvisonConfirmW);
  map.remap(SaleWeaponConfirmW);
  map.remap(SellProvision);
  map.remap(SellWeapon);
  map.remap(NotWeaponW);
  map.remap(CloseB);
  map.remap(CloseB_2);
  map.remap(Buttons_Panel_2);
  map.remap(Capacity);
}

// ---- The window ----

eng::GameObject& buildWarehouseWindow(eng::World& w, eng::GameObject& canvas) {
  auto& root = shop::ShopWindow(w, canvas, "Warehouse", "WAREHOUSE");
  auto& frame = camp::Body(root);
  auto& wh = root.add<WareHouseControl>();
  auto call = [ref = eng::Ref<WareHouseControl>(&wh)](std::function<void(WareHouseControl&)> fn) { return shop::Call(ref, std::move(fn)); };

  auto& content = camp::Group(w, frame, "Content", {{-40, -20}, {1060, 440}});
  wh.Content = &content;
  for (int i = 0; i < shop::kPlacesPerPage; ++i) {
    auto& place = shop::MakePlace(w, content, "Place" + std::to_string(i), {{-397.5f + 265.f * float(i), 0}, {250, 420}}, "Store_Sell");
    place.WHC = &wh;
    wh.itemPlaces[std::size_t(i)] = &place;
  }

  auto& arrowsPanel = camp::Group(w, frame, "Buttons_Panel_2", {{530, -20}, {80, 300}});
  wh.Buttons_Panel_2 = &arrowsPanel;
  auto arrows = shop::MakePageArrows(w, arrowsPanel, {0, 0}, call([](WareHouseControl& c) { c.OnButtonUpDown(-1); }),
                                     call([](WareHouseControl& c) { c.OnButtonUpDown(1); }));
  wh.UpImg = arrows.up;
  wh.DownImg = arrows.down;
  wh.OnUpSpr = arrows.onUp;
  wh.OffUpSpr = arrows.offUp;
  wh.OnDownSpr = arrows.onDown;
  wh.OffDownSpr = arrows.offDown;
  wh.bUp = wh.UpImg->gameObject().get<eng::Button>();
  wh.bDown = wh.DownImg->gameObject().get<eng::Button>();

  wh.Capacity = &camp::TextLabel(w, frame, "Capacity", {{-380, 232}, {360, 40}}, Text::Plain(""), 26, false);
  wh.CloseB = &camp::CloseButton(w, frame, call([](WareHouseControl& c) { c.Close(); }));
  wh.CloseB_2 = &camp::TextButton(w, frame, "Leave", {{470, -285}, {180, 52}}, Text::Key("Close"), call([](WareHouseControl& c) { c.Close(); }),
                                  camp::ButtonLook::Dark);

  // Selling a weapon: its picture and the price, yes or no.
  auto weapon = camp::ConfirmWindow(w, root, "SaleWeaponConfirmW", Text::Key("Store_SellConfirm"), true);
  auto& sellWeapon = weapon.root->add<WindowSellWeapon>();
  auto& wf = camp::Body(*weapon.root);
  if (auto* d = wf.findChild("Desc")) d->get<eng::RectTransform>()->setAnchoredPosition({110, 70});
  if (auto* pr = wf.findChild("Price")) pr->get<eng::RectTransform>()->setAnchoredPosition({110, -10});
  sellWeapon.ProductImage = &camp::Icon(w, wf, "Product", {{-160, 40}, {240, 120}}, std::string());
  sellWeapon.CountMoneyT = weapon.price;
  sellWeapon.ConfirmB = weapon.yes;
  sellWeapon.NoConfirmB = weapon.no;
  wh.SaleWeaponConfirmW = weapon.root;

  // Selling part of a supply lot: the amount in steps, the price it brings.
  auto lot = shop::MakeCountWindow(w, root, "SaleProvisonConfirmW", Text::Key("Store_Sell"), "Store_Sell");
  auto& sellLot = lot.root->add<WindowSellProvision>();
  sellLot.ProductImage = lot.icon;
  sellLot.CountMoneyT = lot.price;
  sellLot.CountProvision = lot.count;
  sellLot.ArrowUp = lot.more;
  sellLot.ArrowDown = lot.fewer;
  lot.fewer->sprite = camp::LoadSprite(shop::Art("arrow/white"));
  lot.fewer->transform().setLocalEulerAngles({0, 0, 180});
  sellLot.ArrowUpB = lot.more->gameObject().get<eng::Button>();
  sellLot.ArrowDownB = lot.fewer->gameObject().get<eng::Button>();
  sellLot.ConfirmB = lot.yes;
  sellLot.NoConfirmB = lot.no;
  eng::Ref<WindowSellProvision> lotRef(&sellLot);
  auto onLot = [lotRef](void (WindowSellProvision::*fn)()) {
    return [lotRef, fn] {
      if (lotRef) (lotRef.get()->*fn)();
    };
  };
  sellLot.ArrowUpB->setOnClick(onLot(&WindowSellProvision::AddProvision));
  sellLot.ArrowDownB->setOnClick(onLot(&WindowSellProvision::RemoveProvision));
  lot.yes->setOnClick([lotRef] {
    if (lotRef) lotRef->YesProvisionSelling(0);
  });
  lot.no->setOnClick(onLot(&WindowSellProvision::NoNotProvisionSell));
  lot.desc->gameObject().add<LocalizationComponent>("Store_SellConfirm");
  wh.SaleProvisonConfirmW = lot.root;

  for (SellWindow* sw : {static_cast<SellWindow*>(&sellWeapon), static_cast<SellWindow*>(&sellLot)}) {
    sw->WHControl = &wh;
    sw->CloseB = wh.CloseB;
    sw->CloseB_2 = wh.CloseB_2;
    sw->Buttons_Panel_2 = wh.Buttons_Panel_2;
  }
  wh.SellWeapon = &sellWeapon;
  wh.SellProvision = &sellLot;

  wh.NotWeaponW = &camp::NoticeWindow(w, root, "NotWeaponW", Text::Key("WAREHOUSE"), Text::Key("Store_NoWeapon"),
                                      call([](WareHouseControl& c) { c.NotWeaponAction(); }));
  return root;
}

}  // namespace holdout
