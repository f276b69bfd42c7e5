// The camp scene "Base": the buildings on the ground under a dusk sky, the top bar, the
// building marker and the bottom panel, every building window and the survivor selection.
#include <string>
#include <vector>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "game/camp/base_control.hpp"
#include "game/camp/camp_figure.hpp"
#include "game/camp/camp_style.hpp"
#include "game/camp/camp_windows.hpp"
#include "game/camp/gun_shop.hpp"
#include "game/camp/living_rooms.hpp"
#include "game/camp/select_hero.hpp"
#include "game/camp/training_field.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/hero.hpp"
#include "game/frontend/localization_component.hpp"
#include "game/scenes/persistent.hpp"
#include "game/camp/camp_scenes.hpp"

#include <algorithm>

namespace holdout {

namespace {

using camp::Place;
using camp::Text;
using eng::Vec2;

constexpr float kGroundY = -2.55f;  // metres: where the buildings stand
// Building centres along the camp, in BUILDING_TYPE order; the fence closes the left edge.
constexpr float kBuildingX[kBuildingCount] = {-8.35f, -5.25f, -1.85f, 1.6f, 4.95f, 8.2f};
// Metres, in the same order as kBuildingX. The tap boxes, the key areas and the place of each sign
// are worked out from these, so a new width moves them together.
constexpr float kBuildingW[kBuildingCount] = {3.0f, 3.2f, 3.1f, 3.1f, 3.1f, 3.2f};
// One height for all the buildings. It sizes the tap boxes and key areas and sets how high the
// marker floats.
constexpr float kBuildingH = 2.9f;
// Parts of sprite names, indexed by building number for both the level looks and the signs, so the
// order has to match BUILDING_TYPE.
const char* const kArtNames[kBuildingCount] = {"fence", "lifehouse", "workshop", "gunshop", "warehouse", "training"};

// The level here is the look's index from 0 to 4, so buildingSprite(3, 2) asks for
// "buildings/gunshop_2".
std::string buildingSprite(int b, int level) {
  return camp::SpriteName("buildings/" + std::string(kArtNames[b]) + "_" + std::to_string(level));
}

// Returns the first T in walk order, or null when the tree has none. The walk goes on after a
// match, so the test on found is what keeps a later one from replacing the first.
template <class T>
T* findIn(eng::GameObject& root) {
  T* found = nullptr;
  root.walk([&](eng::GameObject& g) {
    if (!found) found = g.get<T>();
  });
  return found;
}

// The confirm windows come back with their yes and no buttons already made, so their actions are
// attached afterwards through this.
eng::Button& bindTo(eng::Button& b, std::function<void()> fn) {
  b.setOnClick(std::move(fn));
  return b;
}

// ---- the world ----

eng::SpriteRenderer& worldSprite(eng::World& w, eng::GameObject* parent, const std::string& name,
                                 const std::string& sprite, Vec2 pos, int order) {
  // A null parent makes a root object, as for the sky, ruins and ground. With a parent, pos is
  // relative to it, which is why the level looks can sit at {0, 0}.
  auto& go = w.create(name, parent);
  go.transform().setLocalPosition({pos.x, pos.y, 0});
  auto& sr = go.add<eng::SpriteRenderer>();
  sr.setSprite(sprite);
  sr.orderInLayer = order;
  return sr;
}

// Fills the world side of base: the level looks and one trigger per building, pushed in building
// order. The interface builders repeat the same positions at 64 pixels a metre, so both have to
// use the same tables.
void buildWorld(eng::World& w, BaseControl& base) {
  auto& cam = w.create("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setLocalPosition({0, 0, eng::Camera::kDefaultZ});
  cam.add<eng::Camera>().background = eng::Color::hex("#1b2233");

  // Sorting orders run from back to front: sky -100, ruins -90, ground -50, then the buildings at
  // 10 and their signs at 12.
  worldSprite(w, nullptr, "Sky", camp::SpriteName("ground/sky"), {0, 0}, -100);
  worldSprite(w, nullptr, "Ruins", camp::SpriteName("ground/ruins"), {0, -0.9f}, -90);
  worldSprite(w, nullptr, "Ground", camp::SpriteName("ground/ground"), {0, -3.85f}, -50);

  auto& buildings = w.create("Buildings");
  // Points at the arrays inside base so that the loop can fill them by building number. The order
  // must follow BUILDING_TYPE, or a building would get another one's looks.
  std::array<std::array<eng::Ref<eng::GameObject>, 5>*, kBuildingCount> looks = {
      &base.FenceUpgrades,     &base.LifeHouseUpgrades, &base.WorkShopUpgrades,
      &base.GunShopUpgrades,   &base.WareHouseUpgrades, &base.TrainingUpgrades};
  for (int b = 0; b < kBuildingCount; ++b) {
    auto& root = w.create(BuildingKey(BUILDING_TYPE(b)), &buildings);
    root.transform().setLocalPosition({kBuildingX[b], kGroundY, 0});
    for (int L = 0; L < 5; ++L) {
      auto& sr = worldSprite(w, &root, "Level" + std::to_string(L), buildingSprite(b, L), {0, 0}, 10);
      // The five looks stand on the same spot, so just the level 0 look starts active; otherwise
      // they would be drawn over each other.
      sr.gameObject().setActive(L == 0);
      (*looks[std::size_t(b)])[std::size_t(L)] = &sr.gameObject();
    }
    // A sign of its own in front of every building, whatever its level looks like.
    worldSprite(w, &root, "Sign", camp::SpriteName(std::string("signs/") + kArtNames[b]), {kBuildingW[b] * 0.5f - 0.35f, -0.3f}, 12);
    auto& tap = w.create("Tap", &root);
    // The box is raised by half its height, so it reaches from the ground line to 2.9 m above it.
    // For the fence it spans x from -8.35 - 1.5 = -9.85 to -6.85.
    tap.add<eng::BoxCollider2D>(Vec2{kBuildingW[b], kBuildingH}, Vec2{0, kBuildingH / 2});
    tap.add<ButtonForBuilds>().Type = BUILDING_TYPE(b);
    base.Triggers.push_back(&tap);
  }
}

// ---- shared window pieces ----

// A row of pips with frames and fills: frames[p] and fills[p] for p = 0..n-1.
template <std::size_t N, class Frame, class Fill>
void pipRow(eng::World& w, eng::GameObject& parent, Vec2 at, float pip, std::array<Frame, N>& frames,
            std::array<Fill, N>* fills, eng::Color fillColor) {
  // Each pip takes its own size plus a 3 pixel gap. Fifteen pips of 9 pixels, as in a survivor
  // cell, make a row 15 * 12 = 180 wide.
  auto& row = camp::Group(w, parent, "Pips", {at, {N * (pip + 3), pip}});
  for (std::size_t p = 0; p < N; ++p) {
    auto& frame = w.create("Pip" + std::to_string(p), &row);
    // Pips are placed from the row's left edge: with a size of 9, pip 2 starts at 2 * 12 = 24.
    frame.add<eng::RectTransform>().place({0, 0.5f}, {0, 0.5f}, {float(p) * (pip + 3), 0}, {pip, pip});
    frame.add<eng::Image>().color = eng::Color::hex("#15161a");
    frame.get<eng::Image>()->raycastTarget = false;
    // The frame is stored only when the caller's array holds object refs. With another element
    // type the test is false at compile time and frames is left untouched.
    if constexpr (std::is_same_v<Frame, eng::Ref<eng::GameObject>>) frames[p] = &frame;
    auto& fillGo = w.create("Fill", &frame);
    // The 2 pixel inset leaves the dark frame visible as a border, so a 9 pixel pip has a fill 5
    // pixels wide.
    fillGo.add<eng::RectTransform>().stretch().setOffsetMin({2, 2}).setOffsetMax({-2, -2});
    auto& fill = fillGo.add<eng::Image>();
    fill.color = fillColor;
    fill.raycastTarget = false;
    // A filled image can be drawn in part, from the left here, so one pip can show a fraction of
    // its share of health.
    fill.type = eng::ImageType::Filled;
    fill.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left);
    // A caller may pass null for fills when it has no use for the fill images.
    if (fills) (*fills)[p] = &fill;
    else if constexpr (std::is_same_v<Frame, eng::Ref<eng::GameObject>>) frames[p] = &frame;
  }
}

// The skill panel of a survivor page: points, three skills with seven pips and a + button,
// and the spend window.
void buildSkillPanel(eng::World& w, eng::GameObject& page, eng::GameObject& windowFrame, SkillPointWindow& spw, Vec2 at) {
  // The skills go on the survivor's page, while the spend window further down goes on windowFrame.
  // That window is therefore no child of the page and is not switched on or off with it.
  auto& panel = camp::Panel(w, page, "Skills", {at, {450, 250}});
  spw.SkillPointsT = &camp::TextLabel(w, panel, "Caption", {{-80, 96}, {260, 40}}, Text::Key("Point"), 24, false);
  spw.SkillPointsCountT = &camp::TextLabel(w, panel, "Count", {{150, 96}, {80, 40}}, Text::Plain("0"), 30);
  spw.SkillPointsCountT->color = camp::Palette::accent();
  const char* names[3] = {"Train_Defence", "Train_Stamina", "Train_Hunting"};
  const char* rows[3] = {"Defence", "Stamina", "Hunting"};
  // The three tables share one order, and k is also the skill number given to OnSkillButton.
  // Reordering one of them alone would show one skill's name beside another's pips.
  std::array<eng::Ref<eng::GameObject>, 7>* pips[3] = {&spw.DefenceOns, &spw.StaminaOns, &spw.HuntingOns};
  // The button actions outlive this function, so they capture a Ref and test it before each use
  // instead of holding the reference parameter.
  eng::Ref<SkillPointWindow> self(&spw);
  for (int k = 0; k < 3; ++k) {
    // Rows step down by 62 pixels: y is 36, -26 and -88 for the three skills.
    auto& row = camp::Group(w, panel, rows[k], {{0, 36.f - float(k) * 62}, {440, 54}});
    // In line with the caption above, and a gap before the pips however long the skill's name.
    camp::TextLabel(w, row, "Name", {{-130, 0}, {160, 40}}, Text::Key(names[k]), 22, false);
    auto& pipsGo = camp::Group(w, row, "Pips", {{48, 0}, {7 * 24.f, 22}});
    for (int i = 0; i < 7; ++i) {
      // Seven pips 24 pixels apart, centred on the group: x runs from -72 for the first through 0
      // for the fourth to 72 for the last.
      auto& off = camp::Icon(w, pipsGo, "Off" + std::to_string(i), {{-72.f + float(i) * 24, 0}, {20, 20}},
                             camp::SpriteName("icons/skill_pip_off"));
      // The lit pip is a child of the dark one and has the same size, so it covers it when active.
      // Just the lit object is stored in the control's array; the dark one stays behind it as the
      // empty state.
      auto& on = camp::Icon(w, off.gameObject(), "On", {{0, 0}, {20, 20}}, camp::SpriteName("icons/skill_pip"));
      (*pips[k])[std::size_t(i)] = &on.gameObject();
    }
    spw.SkillsButtons[std::size_t(k)] = &camp::TextButton(w, row, "Add", {{190, 0}, {50, 46}}, Text::Plain("+"), [self, k] {
      if (self) self->OnSkillButton(k);
    });
  }

  // The spend window covers the whole building window.
  auto& spend = camp::Window(w, windowFrame, "ConfirmSkillPoint", {560, 330}, Text::Key("Train_Spend"));
  // Window returns the root, which is what gets shown and hidden, while the contents belong on its
  // body. The other window builders here split the two the same way.
  auto& f = camp::Body(spend);
  spw.ConfirmSkillPoint = &spend;
  spw.spendMoneyOnTypeT = &camp::TextLabel(w, f, "Desc", {{0, 70}, {500, 60}}, Text::Plain(""), 26);
  // The two arrows and the yes button are handed to the control without an action from here; No is
  // the one button of this window bound on the spot.
  spw.DownSkillArrow = &camp::IconButton(w, f, "Fewer", {{-110, -10}, {64, 64}}, camp::SpriteName("icons/arrow_left"));
  spw.CountSkill = &camp::TextLabel(w, f, "CountSkill", {{0, -10}, {120, 60}}, Text::Plain("1"), 40);
  spw.CountSkill->color = camp::Palette::accent();
  spw.UpSkillArrow = &camp::IconButton(w, f, "More", {{110, -10}, {64, 64}}, camp::SpriteName("icons/arrow_right"));
  spw.YesButtonSkill = &camp::TextButton(w, f, "Yes", {{-120, -115}, {200, 60}}, Text::Key("Train_Apply"));
  camp::TextButton(w, f, "No", {{120, -115}, {200, 60}}, Text::Key("Cancel"), [self] {
    if (self) self->OpenCloseConfirmSkill(false);
  }, camp::ButtonLook::Dark);
  spend.setActive(false);
}

// One survivor cell, to be copied nine times (kept hidden in the window).
eng::GameObject& buildHeroCell(eng::World& w, eng::GameObject& parent) {
  // The size has to agree with the grid's cellSize of 350 by 150 in buildSurvivorPanels. The
  // position does not matter, as the grid places the copies.
  auto& cell = camp::Panel(w, parent, "HeroCellTemplate", {{0, 0}, {350, 150}});
  auto& item = cell.add<HeroItem>();
  auto& avatarFrame = camp::Group(w, cell, "Avatar", {{-110, 0}, {110, 130}});
  avatarFrame.add<eng::Image>().color = eng::Color::hex("#2b313b");
  avatarFrame.get<eng::Image>()->raycastTarget = false;
  item.AvatarIconI = &camp::Icon(w, avatarFrame, "Portrait", {{0, 0}, {104, 124}}, camp::SpriteName("portraits/survivor0"));
  item.DeadIcon = &camp::Icon(w, avatarFrame, "Dead", {{30, 40}, {44, 44}}, camp::SpriteName("icons/dead")).gameObject();
  item.HeroName = &camp::TextLabel(w, cell, "Name", {{55, 44}, {200, 36}}, Text::Plain(""), 26, false);
  auto& lvl = camp::Group(w, cell, "LevelGroup", {{55, 8}, {200, 30}});
  item.LevelDesc = &camp::TextLabel(w, lvl, "LevelDesc", {{-40, 0}, {120, 30}}, Text::Key("Level"), 20, false).gameObject();
  item.HeroLevelT = &camp::TextLabel(w, lvl, "Value", {{40, 0}, {60, 30}}, Text::Plain("1"), 22, false);
  item.HeroLevelT->color = camp::Palette::accent();
  item.Plus = &camp::Icon(w, cell, "Plus", {{150, 44}, {30, 30}}, camp::SpriteName("icons/plus")).gameObject();
  // Smaller pips than the page's, so fifteen of them still leave room for the figure.
  auto& health = camp::Group(w, cell, "Health", {{55, -38}, {220, 20}});
  item.HealthGO = &health;
  pipRow(w, health, {-20, 0}, 9, item.OffHealth, &item.OnHealth, camp::Palette::bad());
  // pipRow returns nothing, so its row is looked up by the name "Pips" that it gives it. Renaming
  // the row there would break this lookup and the one in buildPageHeader.
  item.HealthT = &camp::TextLabel(w, *health.findChild("Pips"), "Value", {{0, 0}, {44, 20}}, Text::Plain(""), 16, false);
  // Covers the whole cell and is made after the portrait, name and health, so that it lies over
  // them. It takes no touches itself.
  auto& lock = camp::Group(w, cell, "Close", {{0, 0}, {350, 150}});
  lock.add<eng::Image>().color = eng::Color{0.06f, 0.07f, 0.09f, 0.9f};
  lock.get<eng::Image>()->raycastTarget = false;
  camp::Icon(w, lock, "Lock", {{-60, 0}, {56, 56}}, camp::SpriteName("icons/lock"));
  camp::TextLabel(w, lock, "Text", {{40, 0}, {160, 40}}, Text::Key("Life_Closed"), 24, false);
  item.Close = &lock;
  auto& open = w.create("ButtonOpen", &cell);
  open.add<eng::RectTransform>().stretch();
  open.add<eng::TouchArea>();
  // Bound by object and method name rather than with a lambda: a reference captured in a lambda
  // would still point at this template after the cell is copied.
  open.add<eng::Button>().bindClick(cell, "OnButtonOpen");
  item.ButtonOpen = &open;
  cell.setActive(false);
  return cell;
}

// The survivor's figure on a page: the place keeps the figure as its first child.
HeroVisualization& figurePlace(eng::World& w, eng::GameObject& parent, const std::string& name, const Place& at,
                               int heroIndex, bool isBase = true) {
  auto& place = camp::Group(w, parent, name, at);
  auto& shadow = camp::Icon(w, place, "Shadow", {{0, 6}, {at.size.x * 0.8f, 24}, {0.5f, 0}}, camp::SpriteName("icons/shadow"));
  shadow.gameObject().transform().setAsFirstSibling();
  auto& vis = place.add<HeroVisualization>();
  vis.isBase = isBase;
  // The figure takes 92% of the place's height, which leaves a little room above the head: a place
  // 300 high gives a figure of 276.
  vis.skeleton = &BuildCampFigure(w, place, heroIndex, at.size.y * 0.92f);
  return vis;
}

WeaponPanel weaponSlot(eng::World& w, eng::GameObject& parent, const std::string& name, Vec2 at, const char* captionKey,
                       std::function<void()> onChange) {
  // Collects refs to the parts the control needs later and returns them by value; the objects
  // themselves belong to the world.
  WeaponPanel p;
  auto& slot = camp::Panel(w, parent, name, {at, {300, 150}});
  camp::TextLabel(w, slot, "Caption", {{0, 56}, {280, 30}}, Text::Key(captionKey), 22);
  // WeaponOn and WeaponOff share one rectangle, so they are meant to show one at a time: the
  // picture with its ammo, or the dash for an empty slot. Neither is hidden here.
  auto& on = camp::Group(w, slot, "WeaponOn", {{0, -10}, {300, 110}});
  p.WeaponImg = &camp::Icon(w, on, "Picture", {{-40, 8}, {160, 80}}, "");
  p.AmmoCount = &camp::TextLabel(w, on, "Ammo", {{95, 8}, {100, 40}}, Text::Plain("0/0"), 24);
  p.AmmoCount->color = eng::Color::hex("#e0b341");
  p.WeaponOn = &on;
  auto& off = camp::Group(w, slot, "WeaponOff", {{0, -10}, {300, 110}});
  camp::TextLabel(w, off, "Empty", {{0, 8}, {280, 40}}, Text::Plain("—"), 30);
  p.WeaponOff = &off;
  // The button sits on the slot itself and not in WeaponOn or WeaponOff, so it stays usable
  // whether the slot is filled or empty.
  camp::TextButton(w, slot, "Change", {{0, -52}, {160, 40}}, Text::Key("Life_Give"), std::move(onChange));
  return p;
}

void buildPageHeader(eng::World& w, eng::GameObject& page, eng::Ref<eng::Label>& tName, eng::Ref<eng::Label>& level,
                     SkillPointWindow& spw) {
  // tName and level are refs inside the caller's control, filled here so that the same header
  // serves both windows. The health pips and their number go straight into spw.
  tName = &camp::TextLabel(w, page, "Name", {{-380, 220}, {300, 44}}, Text::Plain(""), 34);
  tName->style = eng::FontStyle::Bold;
  auto& lvl = camp::Group(w, page, "LevelGroup", {{-380, 180}, {300, 32}});
  camp::TextLabel(w, lvl, "Caption", {{-30, 0}, {160, 32}}, Text::Key("Level"), 24, false);
  level = &camp::TextLabel(w, lvl, "Value", {{80, 0}, {60, 32}}, Text::Plain("1"), 26);
  level->color = camp::Palette::accent();
  auto& health = camp::Group(w, page, "Health", {{-380, -230}, {300, 24}});
  pipRow(w, health, {-35, 0}, 12, spw.OffHealth, &spw.OnHealth, camp::Palette::bad());
  spw.HealthT = &camp::TextLabel(w, *health.findChild("Pips"), "Value", {{0, 0}, {64, 24}}, Text::Plain(""), 20, false);
}

// The list of nine cells and the survivor's page with its header and figure, shared by the
// living quarters and the training field. Returns the page.
eng::GameObject& buildSurvivorPanels(eng::World& w, eng::GameObject& frame, SkillPointWindow& spw,
                                     eng::Ref<eng::GameObject>& panelOne, eng::Ref<eng::GameObject>& panelTwo,
                                     eng::Ref<eng::GameObject>& cellGroup, eng::Ref<eng::GameObject>& cellTemplate,
                                     eng::Ref<eng::Label>& tName, eng::Ref<HeroVisualization>& heroVis) {
  // The list and the page take the same rectangle in the frame and are used in turn. The page is
  // returned so that the caller can add its own parts and then hide it.
  auto& one = camp::Group(w, frame, "PanelOne", {{0, -26}, {1120, 560}});
  auto& grid = camp::Group(w, one, "Cells", {{0, 0}, {1090, 480}});
  auto& layout = grid.add<eng::GridLayout>();
  // Three columns of 350 with two gaps of 20 make 1090, and three rows of 150 with two gaps of 15
  // make 480, which is exactly the size of the group. Nine cells fit; a change of cell or gap
  // needs a new group size.
  layout.cellSize = {350, 150};
  layout.spacing = {20, 15};
  layout.constraint = eng::GridConstraint::FixedColumnCount;
  layout.constraintCount = 3;
  cellGroup = &grid;
  // The template goes beside the grid and not into it, so the layout does not count it as a cell.
  cellTemplate = &buildHeroCell(w, one);
  panelOne = &one;

  auto& two = camp::Group(w, frame, "PanelTwo", {{0, -26}, {1120, 560}});
  panelTwo = &two;
  buildPageHeader(w, two, tName, spw.level, spw);
  // Starts as survivor 0, because no survivor has been picked when the scene is built.
  heroVis = &figurePlace(w, two, "Figure", {{-395, -30}, {260, 300}}, 0);
  return two;
}

// ---- the living quarters ----

eng::GameObject& buildLivingQuarters(eng::World& w, eng::GameObject& canvas, BaseControl& base, eng::GameObject& stage) {
  // Has to run before buildTrainingField and buildSelection: it sets base.LivingRooms, which both
  // of them copy into their own controls while they are being built.
  auto& root = camp::Window(w, canvas, "LivingQuarters", {1180, 640}, Text::Key("Life_Title"));
  // The window is switched off before its control is added, so the control joins an inactive
  // object while its refs are still empty.
  root.setActive(false);
  auto& f = camp::Body(root);
  auto& lr = root.add<LivingRoomsControl>();
  base.LivingRooms = &lr;
  lr.oHeroAnimation = &stage;
  eng::Ref<LivingRoomsControl> self(&lr);
  camp::CloseButton(w, f, [self] {
    if (self) self->OnButtonClose();
  });

  // lr is passed twice over: as the skill window, whose health and level fields the shared header
  // fills, and through its own members for the panels, the cells and the figure.
  auto& two = buildSurvivorPanels(w, f, lr, lr.PanelOne, lr.PanelTwo, lr.trHeroCellsGroup, lr.oHeroCell, lr.tName, lr.heroVis);
  // This is the page's own figure, not a second one, so a weapon put into its hands shows on the
  // page. It must come after buildSurvivorPanels, which sets heroVis.
  lr.ChangeWeapon = lr.heroVis->figure();
  lr.PrimaryWeapon = weaponSlot(w, two, "PrimaryWeapon", {-80, 140}, "Life_Main", [self] {
    if (self) self->OpenWareHouseWithPrimaryWeapon();
  });
  lr.SecondaryWeapon = weaponSlot(w, two, "SecondaryWeapon", {-80, -25}, "Life_Pistol", [self] {
    if (self) self->OpenWareHouseWithSecondaryWeapon();
  });
  auto& med = camp::Panel(w, two, "Medkit", {{-80, -185}, {300, 110}});
  lr.MediceI = &camp::Icon(w, med, "Icon", {{-95, 0}, {72, 72}}, camp::SpriteName("icons/medkit"));
  // Two pictures for the same icon, the usual one first and the switched-off one second.
  lr.MedicesS = {camp::SpriteName("icons/medkit"), camp::SpriteName("icons/medkit_off")};
  camp::TextButton(w, med, "Heal", {{50, 0}, {170, 56}}, Text::Key("Life_Heal"), [self] {
    if (self) self->OnMedKitUse();
  });
  buildSkillPanel(w, two, f, lr, {330, 90});
  camp::TextButton(w, two, "Warehouse", {{330, -150}, {260, 56}}, Text::Key("Store_Title"), [self] {
    if (self) self->OpenWareHouse();
  }, camp::ButtonLook::Dark);
  two.setActive(false);

  // The last argument leaves out the price row, since this question names no price. The training
  // and upgrade questions pass true and then use the price label.
  auto confirm = camp::ConfirmWindow(w, f, "DefebliratorConfirm", Text::Key("Life_ReviveConfirm"), false);
  // Above the question, not beside it: a wrapped question starts under any icon at its side.
  camp::Icon(w, camp::Body(*confirm.root), "Defibrillator", {{0, 80}, {40, 40}}, camp::SpriteName("icons/defibrillator"));
  if (auto* rt = confirm.desc->gameObject().get<eng::RectTransform>()) rt->setAnchoredPosition({0, 12});
  bindTo(*confirm.yes, [self] {
    if (self) self->ResurrectionHero();
  });
  bindTo(*confirm.no, [self] {
    if (self) self->CloseDefebliratorConfirm();
  });
  lr.DefebliratorConfirm = confirm.root;
  // Its parent is the canvas and not this window, so it can be shown while the living quarters are
  // closed.
  lr.NotWeaponW = &camp::NoticeWindow(w, canvas, "NotWeaponW", Text::Key("Life_Main"), Text::Key("Camp_NoMainWeapon"));
  return root;
}

// ---- the training field ----

eng::GameObject& buildTrainingField(eng::World& w, eng::GameObject& canvas, BaseControl& base, eng::GameObject& stage) {
  // Uses the same list, page and skill panel as the living quarters but fills a separate control,
  // so the two windows share no objects except the stage and the link to the living quarters'
  // control.
  auto& root = camp::Window(w, canvas, "TrainingField", {1180, 640}, Text::Key("Train_Title"));
  root.setActive(false);
  auto& f = camp::Body(root);
  auto& tf = root.add<TrainingFieldControl>();
  tf.oHeroAnimation = &stage;
  tf.BaseC = &base;
  // Copied by value at this moment, so the living quarters must already have been built; setting
  // base.LivingRooms later would not reach this control.
  tf.lRoomControl = base.LivingRooms;
  eng::Ref<TrainingFieldControl> self(&tf);
  camp::CloseButton(w, f, [self] {
    if (self) self->OnButtonClose();
  });

  auto& need = camp::Group(w, f, "FoodNeed", {{-300, 238}, {400, 36}});
  camp::Icon(w, need, "Food", {{-170, 0}, {34, 34}}, camp::SpriteName("icons/food"));
  camp::TextLabel(w, need, "Caption", {{10, 0}, {300, 34}}, Text::Key("Train_Cost"), 22, false);
  tf.FoodCountT = &camp::TextLabel(w, need, "Value", {{180, 0}, {60, 34}}, Text::Plain("10"), 26);
  tf.FoodCountT->color = camp::Palette::accent();

  auto& two = buildSurvivorPanels(w, f, tf, tf.PanelOne, tf.PanelTwo, tf.trHeroCellsGroup, tf.oHeroCell, tf.tName, tf.heroVis);
  // The food a training costs is in the window's header; the box only holds the action, and
  // stands clear of the skills to its right.
  auto& train = camp::Panel(w, two, "Training", {{-60, 20}, {280, 260}});
  camp::Icon(w, train, "Food", {{0, 40}, {100, 100}}, camp::SpriteName("icons/food"));
  camp::TextButton(w, train, "Train", {{0, -80}, {220, 60}}, Text::Key("Train_Train"), [self] {
    if (self) self->OpenConfirmTraining();
  });
  buildSkillPanel(w, two, f, tf, {345, 60});
  two.setActive(false);

  // Asks for a price row because training costs food. The row comes with a money picture, which is
  // swapped for the food one below, and its label becomes the food count.
  auto confirm = camp::ConfirmWindow(w, f, "ConfirmTraining", Text::Key("Train_Train"), true);
  if (auto* icon = camp::Body(*confirm.root).findChild("Price/Money"))
    if (auto* img = icon->get<eng::Image>()) img->sprite = camp::LoadSprite(camp::SpriteName("icons/food"));
  tf.FoodCountInConfimT = confirm.price;
  bindTo(*confirm.yes, [self] {
    if (self) self->YesTraining();
  });
  bindTo(*confirm.no, [self] {
    if (self) self->NoNotTraining();
  });
  tf.ConfirmTraining = confirm.root;

  // A question with two changed texts serves as the shop offer: the title and the yes caption get
  // other localisation keys. The keys are changed rather than the label texts, so both still go
  // through localisation.
  auto noFood = camp::ConfirmWindow(w, f, "NoMoreProvision", Text::Key("Base_NoFoodDesc"), false);
  if (auto* t = camp::Body(*noFood.root).findChild("Title"))
    if (auto* lc = t->get<LocalizationComponent>()) lc->ID = "Base_NoFood";
  if (auto* caption = noFood.yes->gameObject().findChild("Text"))
    if (auto* lc = caption->get<LocalizationComponent>()) lc->ID = "BUY";
  // Both answers go to one method: true to buy provisions, false to decline.
  bindTo(*noFood.yes, [self] {
    if (self) self->OnButtonBuyProvision(true);
  });
  bindTo(*noFood.no, [self] {
    if (self) self->OnButtonBuyProvision(false);
  });
  tf.NoMoreProvision = noFood.root;
  return root;
}

// ---- the survivor selection ----

eng::GameObject& buildSelection(eng::World& w, eng::GameObject& canvas, BaseControl& base, eng::GameObject& stage) {
  auto& root = camp::Window(w, canvas, "WindowSelectHero", {1180, 640}, Text::Key("Select_Title"));
  root.setActive(false);
  auto& f = camp::Body(root);
  auto& sel = root.add<WindowSelectHero>();
  sel.oHeroAnimation = &stage;
  sel.sLivingRoomsControl = base.LivingRooms;
  eng::Ref<WindowSelectHero> self(&sel);
  // The window's own title is passed to the control as tExit. Without a "Title" child the ref
  // simply stays empty.
  if (auto* title = f.findChild("Title")) sel.tExit = title->get<eng::Label>();
  // The close button and Back call the same method, and the flag tells them apart: true from here,
  // false from Back.
  camp::CloseButton(w, f, [self] {
    if (self) self->OnButtonBack(true);
  });
  // The side places are 80 pixels shorter than the middle one, so they are lowered by half of that
  // to keep the feet level. Their centre is at -20 - 40 = -60 and their bottom at -60 - 125 =
  // -185; the middle's bottom is also -20 - 165 = -185.
  const float xs[3] = {-330, 0, 330};
  const float hs[3] = {250, 330, 250};
  const char* names[3] = {"HeroLeft", "HeroMiddle", "HeroRight"};
  for (int i = 0; i < 3; ++i) {
    auto& vis = figurePlace(w, f, names[i], {{xs[i], -20.f - (330 - hs[i]) / 2}, {hs[i] * 0.8f, hs[i]}}, 0);
    // oHeroes and heroVises run in parallel, left, middle and right: the same index gives the
    // place and the component on it.
    sel.oHeroes[std::size_t(i)] = &vis.gameObject();
    sel.heroVises[std::size_t(i)] = &vis;
  }
  // The arrows pass a step, -1 for left and 1 for right, and leave it to the control to work out
  // the survivor.
  sel.oArrows[0] = &camp::IconButton(w, f, "ArrowLeft", {{-510, -20}, {80, 80}}, camp::SpriteName("icons/arrow_left"), [self] {
                      if (self) self->OnButtonArrow(-1);
                    }).gameObject();
  sel.oArrows[1] = &camp::IconButton(w, f, "ArrowRight", {{510, -20}, {80, 80}}, camp::SpriteName("icons/arrow_right"), [self] {
                      if (self) self->OnButtonArrow(1);
                    }).gameObject();
  auto& nameLevel = camp::Group(w, f, "NameLevel", {{0, 200}, {500, 60}});
  sel.tName = &camp::TextLabel(w, nameLevel, "Name", {{-60, 0}, {300, 50}}, Text::Plain(""), 36);
  sel.tName->style = eng::FontStyle::Bold;
  camp::TextLabel(w, nameLevel, "LevelCaption", {{120, 0}, {120, 40}}, Text::Key("Level"), 24, false);
  sel.tLevel = &camp::TextLabel(w, nameLevel, "Level", {{210, 0}, {60, 40}}, Text::Plain("1"), 30);
  sel.tLevel->color = camp::Palette::accent();
  // The name, caption and level share one group, so the control can show or hide them together
  // through a single ref.
  sel.heroNameLevel = &nameLevel;
  sel.tDontForget = &camp::TextLabel(w, f, "Hint", {{0, -215}, {900, 40}}, Text::Key("DontForgetAmmo"), 24);
  sel.tDontForget->color = eng::Color::hex("#e0b341");
  auto& back = camp::TextButton(w, f, "Back", {{-170, -275}, {280, 64}}, Text::Key("Back"), [self] {
    if (self) self->OnButtonBack(false);
  }, camp::ButtonLook::Dark);
  // Relies on TextButton naming its caption child "Text", as does the line for the Go button. The
  // control keeps the labels to be able to change what the two buttons say.
  sel.backButtonT = back.gameObject().findChild("Text")->get<eng::Label>();
  auto& go = camp::TextButton(w, f, "Go", {{170, -275}, {280, 64}}, Text::Key("EXIT"), [self] {
    if (self) self->OnButtonExit();
  });
  sel.exitButtonT = go.gameObject().findChild("Text")->get<eng::Label>();

  // Built on the canvas, so it does not depend on the selection window being open. Its actions
  // call the base control rather than the selection.
  auto reset = camp::ConfirmWindow(w, canvas, "ResetWarning", Text::Key("Menu_NewGameConfirm"), false);
  eng::Ref<BaseControl> baseRef(&base);
  eng::Ref<eng::GameObject> resetRoot(reset.root);
  // The question is hidden before the reset runs, and each ref is tested by itself, so a missing
  // one does not stop the other step.
  bindTo(*reset.yes, [baseRef, resetRoot] {
    if (resetRoot) resetRoot->setActive(false);
    if (baseRef) baseRef->ResetProgress();
  });
  // Saying no closes the question and then has the base close its building windows; nothing is
  // reset.
  bindTo(*reset.no, [baseRef, resetRoot] {
    if (resetRoot) resetRoot->setActive(false);
    if (baseRef) baseRef->OffAllEnterWindows();
  });
  sel.resetWarningPanel = reset.root;
  sel.noLevelWindow = &camp::NoticeWindow(w, canvas, "NoLevelW", Text::Key("EXIT"), Text::Key("Select_NoLevel"));
  return root;
}

// ---- the base screen's own interface ----

void buildTopBar(eng::World& w, eng::GameObject& canvas, BaseControl& base) {
  // Anchored to the middle of the top edge but moved 110 pixels left, which leaves the right
  // corner free for the rewarded video button.
  auto& bar = camp::Panel(w, canvas, "TopBar", {{-110, -40}, {1040, 64}, {0.5f, 1}});
  // Each entry carries the address of a label ref inside base, so the loop can build the group and
  // store its label in one pass. A new counter needs just a field in base and a line here.
  struct Item {
    const char* name;
    const char* icon;
    eng::Ref<eng::Label>* label;
    float x;
  } items[] = {{"Day", "icons/day", &base.DaysT, -420},
               {"Food", "icons/food", &base.EatT, -170},
               {"Survivors", "icons/survivors", &base.HumansT, 50},
               {"Money", "icons/money", &base.MoneyT, 290}};
  for (const auto& it : items) {
    auto& g = camp::Group(w, bar, it.name, {{it.x, 0}, {220, 56}});
    camp::Icon(w, g, "Icon", {{-80, 0}, {44, 44}}, camp::SpriteName(it.icon));
    auto& l = camp::TextLabel(w, g, "Value", {{30, 0}, {160, 44}}, Text::Plain("0"), 30, false);
    l.style = eng::FontStyle::Bold;
    *it.label = &l;
  }
  eng::Ref<BaseControl> self(&base);
  auto& reward = camp::TextButton(w, canvas, "Rewarded", {{-110, -40}, {200, 60}, {1, 1}}, Text::Plain("+500"), [self] {
    if (self) self->ShowRewarded();
  });
  camp::Icon(w, reward.gameObject(), "Video", {{-70, 0}, {40, 40}}, camp::SpriteName("icons/video"));
  // Moves the left edge of the caption in, so the text is centred in the space beside the video
  // icon and not under it.
  if (auto* t = reward.gameObject().findChild("Text")) t->get<eng::RectTransform>()->setOffsetMin({48, 3});
  base.rewardedButton = &reward;
  base.LeaveBaseB = &camp::TextButton(w, canvas, "LeaveBase", {{-150, 50}, {260, 70}, {1, 0}}, Text::Key("Base_ToMission"), [self] {
                       if (self) self->LeaveBase();
                     }).gameObject();
}

// The marker is a child of an info group at the canvas centre, and it carries the component
// itself. It starts hidden, as nothing is selected when the scene opens.
void buildPointer(eng::World& w, eng::GameObject& canvas, BaseControl& base) {
  auto& info = camp::Group(w, canvas, "BuildingInfo", {{0, 0}, {10, 10}});
  auto& marker = camp::Group(w, info, "Marker", {{0, 0}, {240, 90}});
  auto& bpc = marker.add<BuildingPointerControl>();
  auto& panel = camp::Panel(w, marker, "Panel", {{0, 30}, {240, 76}});
  bpc.tName = &camp::TextLabel(w, panel, "Name", {{0, 14}, {220, 34}}, Text::Plain(""), 26);
  bpc.tName->style = eng::FontStyle::Bold;
  camp::TextLabel(w, panel, "LevelCaption", {{-20, -18}, {140, 28}}, Text::Key("Level"), 20, false);
  bpc.tLevel = &camp::TextLabel(w, panel, "Level", {{70, -18}, {50, 28}}, Text::Plain("1"), 22);
  bpc.tLevel->color = camp::Palette::accent();
  camp::Icon(w, marker, "Arrow", {{0, -30}, {40, 34}}, camp::SpriteName("icons/arrow_down"));
  bpc.info = &info;
  // One metre of the camp is 64 interface pixels. The fence would be at -8.35 * 64 = -534, but the
  // limit of -640 + 130 = -510 holds it in, enough for half of the 240 pixel panel and a margin of
  // 10. The height is the same for all: (-2.55 + 2.9) * 64 + 70, about 92.
  for (int b = 0; b < kBuildingCount; ++b)
    // Kept whole on the screen: the fence stands at the camp's very edge.
    bpc.pivots[std::size_t(b)] = {std::max(kBuildingX[b] * 64.f, -640.f + 130.f), (kGroundY + kBuildingH) * 64.f + 70.f};
  marker.setActive(false);
  base.buildingPointerControl = &bpc;
}

// The buildings stand in the world and take taps there; keys and the pad reach them through
// these areas over them, which take no touches of their own: the first press picks a
// building, a second one enters it.
void buildKeyAreas(eng::World& w, eng::GameObject& canvas, BaseControl& base) {
  auto& areas = camp::Group(w, canvas, "Buildings", {{0, 0}, {10, 10}});
  eng::Ref<BaseControl> self(&base);
  for (int b = 0; b < kBuildingCount; ++b) {
    // The same rectangle as the building's tap box, turned into pixels. The gun shop's is 3.1 * 64
    // = 198 wide and 2.9 * 64 = 186 high, centred at y = (-2.55 + 1.45) * 64 = -70.
    auto& go = camp::Group(w, areas, BuildingKey(BUILDING_TYPE(b)),
                           {{kBuildingX[b] * 64.f, (kGroundY + kBuildingH * 0.5f) * 64.f}, {kBuildingW[b] * 64.f, kBuildingH * 64.f}});
    auto& area = go.add<eng::TouchArea>();
    area.raycastTarget = false;
    auto& button = go.add<eng::Button>();
    button.targetGraphic = &area;
    button.setOnClick([self, b] {
      // CanSelect is tested here because these presses go straight to the base control and do not
      // pass through the tap areas in the world.
      if (!self || !self->CanSelect) return;
      // The panel has to be open as well as the type equal: type starts at 0, which is the fence,
      // so without that test the first press on the fence would enter it at once.
      if (self->type == b && self->DownPanel && self->DownPanel->activeSelf())
        self->OnButtonEnter();
      else
        self->SelectBuilding(b);
    });
  }
}

void buildDownPanel(eng::World& w, eng::GameObject& canvas, BaseControl& base) {
  auto& panel = camp::Panel(w, canvas, "DownPanel", {{-120, 74}, {820, 130}, {0.5f, 0}});
  const char* desc[kBuildingCount] = {"Base_FenceDesc", "Base_LifehouseDesc", "Base_WorkshopDesc",
                                      "Base_GunshopDesc", "Base_WarehouseDesc", "Base_TrainingDesc"};
  // One description per building, all on the same spot and all hidden. They are pushed in building
  // order, so an index into InfoBuildsGO is the building number.
  for (int b = 0; b < kBuildingCount; ++b) {
    auto& l = camp::TextLabel(w, panel, std::string("Info") + BuildingKey(BUILDING_TYPE(b)), {{0, 38}, {780, 40}},
                              Text::Key(desc[b]), 24);
    l.gameObject().setActive(false);
    base.InfoBuildsGO.push_back(&l.gameObject());
  }
  eng::Ref<BaseControl> self(&base);
  base.EnterB = &camp::TextButton(w, panel, "Enter", {{-250, -22}, {240, 60}}, Text::Key("Camp_Enter"), [self] {
                   if (self) self->OnButtonEnter();
                 }).gameObject();
  base.UpgradeB = &camp::TextButton(w, panel, "Upgrade", {{20, -22}, {240, 60}}, Text::Key("Upgrade"), [self] {
                     if (self) self->OnButtonUpgrade();
                   }).gameObject();
  // Lies across the places of Enter and Upgrade, from x -365 to 135, so it starts hidden and is
  // meant to show only while those two buttons are off.
  base.FenceNextT = &camp::TextLabel(w, panel, "FenceNext", {{-115, -22}, {500, 50}}, Text::Plain(""), 26);
  base.FenceNextT->color = camp::Palette::accent();
  base.FenceNextT->gameObject().setActive(false);
  camp::TextButton(w, panel, "Cancel", {{280, -22}, {200, 60}}, Text::Key("Cancel"), [self] {
    if (self) self->OffAllBuilds();
  }, camp::ButtonLook::Dark);
  panel.setActive(false);
  base.DownPanel = &panel;
}

// b is the building number, and it is also the slot in BuildsImages and WindowsUpgradeHousesUI and
// the argument given to UpgradeButton, so one number ties the window, its picture and its action
// together.
void buildUpgradeWindow(eng::World& w, eng::GameObject& canvas, BaseControl& base, int b) {
  auto& root = camp::Window(w, canvas, std::string("Upgrade") + BuildingKey(BUILDING_TYPE(b)), {760, 420},
                            Text::Key(BuildingKey(BUILDING_TYPE(b))));
  auto& f = camp::Body(root);
  auto& u = root.add<UpgradeBuildWindow>();
  u.building = BUILDING_TYPE(b);
  u.maxLevel = 5;
  eng::Ref<BaseControl> self(&base);
  camp::CloseButton(w, f, [self] {
    if (self) self->OffAllUpdateWindows();
  });
  auto& picture = camp::Icon(w, f, "Picture", {{-200, 20}, {0, 0}}, buildingSprite(b, 0));
  base.BuildsImages[std::size_t(b)] = &picture;
  const char* desc[kBuildingCount] = {"Base_FenceDesc", "Base_LifehouseDesc", "Base_WorkshopDesc",
                                      "Base_GunshopDesc", "Base_WarehouseDesc", "Base_TrainingDesc"};
  camp::TextLabel(w, f, "Desc", {{0, -150}, {700, 36}}, Text::Key(desc[b]), 22);
  auto& now = camp::Panel(w, f, "Now", {{150, 88}, {340, 80}});
  u.CurrentLevelT = &camp::TextLabel(w, now, "Level", {{-70, 0}, {180, 40}}, Text::Plain(""), 26, false);
  u.CurrentCountT = &camp::TextLabel(w, now, "Value", {{110, 0}, {100, 40}}, Text::Plain(""), 30);
  u.CurrentCountT->color = camp::Palette::accent();
  auto& next = camp::Panel(w, f, "Next", {{150, -2}, {340, 80}});
  camp::Icon(w, next, "Up", {{-152, 0}, {24, 24}}, camp::SpriteName("icons/arrow_up"));
  u.NextLevelT = &camp::TextLabel(w, next, "Level", {{-45, 0}, {170, 40}}, Text::Plain(""), 26, false);
  u.NextCountT = &camp::TextLabel(w, next, "Value", {{110, 0}, {100, 40}}, Text::Plain(""), 30);
  u.NextCountT->color = camp::Palette::good();
  auto& max = camp::TextLabel(w, f, "MaxLevel", {{150, -2}, {340, 60}}, Text::Key("Base_MaxLevel"), 28);
  max.color = camp::Palette::accent();
  // Entry 0 is the panel with the next level and entry 1 the label for the highest level. They
  // overlap, so one of them is shown at a time; the window starts with the first.
  u.oMaxLevel = {eng::Ref<eng::GameObject>(&next), eng::Ref<eng::GameObject>(&max.gameObject())};
  auto& cost = camp::Group(w, f, "Cost", {{-200, -92}, {280, 50}});
  camp::Icon(w, cost, "Money", {{-70, 0}, {40, 40}}, camp::SpriteName("icons/money"));
  u.CostT = &camp::TextLabel(w, cost, "Value", {{40, 0}, {160, 44}}, Text::Plain(""), 32, false);
  u.CostT->color = camp::Palette::accent();
  camp::TextButton(w, f, "UpgradeButton", {{150, -92}, {260, 64}}, Text::Key("Upgrade"), [self, b] {
    if (self) self->UpgradeButton(b);
  });
  max.gameObject().setActive(false);
  root.setActive(false);
  base.WindowsUpgradeHousesUI[std::size_t(b)] = &root;
}

// The question stands in for a building window of the fence, which has nothing to enter: buildBase
// stores it in slot 0. Yes goes on to the next level, no closes it.
eng::GameObject& buildExitWindow(eng::World& w, eng::GameObject& canvas, BaseControl& base) {
  auto parts = camp::ConfirmWindow(w, canvas, "ExitWindow", Text::Key("Camp_LeaveQuestion"), false);
  if (auto* t = camp::Body(*parts.root).findChild("Title"))
    if (auto* lc = t->get<LocalizationComponent>()) lc->ID = "Base_ToMission";
  eng::Ref<BaseControl> self(&base);
  bindTo(*parts.yes, [self] {
    if (self) self->OpenNextLevel();
  });
  bindTo(*parts.no, [self] {
    if (self) self->OffFenceEnterWindow();
  });
  return *parts.root;
}

// The shop windows' roots carry their own controllers; the base screen only shows and hides
// them, and closing one lets the camp take taps again.
void placeShopWindow(BaseControl& base, BUILDING_TYPE b, eng::GameObject& root) {
  root.setActive(false);
  base.WindowsEnterHousesUI[std::size_t(idx(b))] = &root;
}

// The order of the steps matters. BaseControl comes first because the builders fill its fields,
// the living quarters come before the windows that copy its control, and the links to the
// warehouse and gun shop wait until those windows exist.
void buildBase(eng::World& w) {
  // The game manager is made only when there is none yet; one that already exists is kept together
  // with its state.
  if (!GM::s) buildGameManager(w);

  auto& managers = w.create("Managers");
  auto& base = managers.add<BaseControl>();
  // Flattens building and look into one index, b * 5 + L: look 2 of the gun shop, building 3, is
  // entry 17.
  for (int b = 0; b < kBuildingCount; ++b)
    for (int L = 0; L < 5; ++L) base.UpgradeWindows[std::size_t(b * 5 + L)] = buildingSprite(b, L);
  buildWorld(w, base);

  // The idling survivor stands in the yard, drawn over the buildings and under the windows.
  auto& yard = w.create("Yard");
  yard.add<eng::Canvas>().sortOrder = -10;
  auto& spot = w.create("Survivor", &yard);
  // Uses the same 64 pixels a metre as the buildings. The survivor is at x = -3.5, between the
  // living quarters at -5.25 and the workshop at -1.85, and 0.75 m below the building line, so in
  // front of them.
  spot.add<eng::RectTransform>().place({0.5f, 0.5f}, {0.5f, 0}, {-3.5f * 64, (kGroundY - 0.75f) * 64}, {90, 130});
  auto& idle = spot.add<HeroVisualization>();
  // With no survivor selected yet, survivor 0 stands in the yard.
  idle.skeleton = &BuildCampFigure(w, spot, Hero::selHero ? Hero::selHero->index : 0, 122);

  auto& ui = w.create("BaseUI");
  ui.add<eng::Canvas>().sortOrder = 0;
  buildPointer(w, ui, base);
  buildTopBar(w, ui, base);
  buildKeyAreas(w, ui, base);
  buildDownPanel(w, ui, base);

  auto& windows = w.create("Windows");
  // Order 10 puts the windows over the base interface at 0, which in turn lies over the yard at
  // -10.
  windows.add<eng::Canvas>().sortOrder = 10;
  // One stage object is shared by the base, the living quarters, the training field and the
  // survivor selection, so a change one of them makes to it is seen by the others.
  auto& stage = camp::Group(w, windows, "HeroAnimation", {{0, 0}, {10, 10}});
  base.oHeroAnimation = &stage;

  // The fixed slots 0, 1 and 5 are the fence, the living quarters and the training field in
  // BUILDING_TYPE order; the shops get theirs through idx.
  base.WindowsEnterHousesUI[0] = &buildExitWindow(w, windows, base);
  base.WindowsEnterHousesUI[1] = &buildLivingQuarters(w, windows, base, stage);
  base.WindowsEnterHousesUI[1]->setActive(false);
  placeShopWindow(base, BUILDING_TYPE::WORKSHOP, buildWorkshopWindow(w, windows));
  auto& gunShop = buildGunShopWindow(w, windows);
  placeShopWindow(base, BUILDING_TYPE::GUNSHOP, gunShop);
  // Searched for through the whole window, so it is found on whichever object below the root
  // carries it. The result is null if there is none.
  base.GunShop = findIn<GunShopControl>(gunShop);
  auto& warehouse = buildWarehouseWindow(w, windows);
  warehouse.setActive(false);
  base.WindowsEnterHousesUI[std::size_t(idx(BUILDING_TYPE::WAREHOUSE))] = &warehouse;
  // Linked here because the warehouse is built after the living quarters, whose own builder could
  // not know it yet.
  if (base.LivingRooms) base.LivingRooms->WareHouse = &warehouse;
  base.WindowsEnterHousesUI[5] = &buildTrainingField(w, windows, base, stage);
  // The training field's control is on the root of its window, so get is enough to reach it; the
  // gun shop link lets it refer to the window built above.
  if (auto* tf = base.WindowsEnterHousesUI[5]->get<TrainingFieldControl>()) tf->GunShop = &gunShop;

  // Starts at 1 because the fence has no upgrade window. Slot 0 of WindowsUpgradeHousesUI and of
  // BuildsImages therefore stays empty, and code that goes through them has to test each ref.
  for (int b = 1; b < kBuildingCount; ++b) buildUpgradeWindow(w, windows, base, b);
  base.oWinSelectHero = &buildSelection(w, windows, base, stage);

  // A single window for all the upgrade questions: the text is empty until Open fills it in. It is
  // made after the upgrade windows, so it lies over them on the same canvas.
  auto confirm = camp::ConfirmWindow(w, windows, "WindowConfirmUpgrade", Text::Plain(""), true);
  auto& wcu = confirm.root->add<WindowConfirmUpgrade>();
  wcu.tDesc = confirm.desc;
  wcu.tPrice = confirm.price;
  eng::Ref<WindowConfirmUpgrade> c(&wcu);
  // Both buttons report to OnButton, 1 for yes and 0 for no.
  bindTo(*confirm.yes, [c] {
    if (c) c->OnButton(1);
  });
  bindTo(*confirm.no, [c] {
    if (c) c->OnButton(0);
  });
  base.WindowConfirmUpgradeGO = confirm.root;

  base.WindowEnoughCash = &camp::NotEnoughMoneyWindow(w, windows);
}

// ---- the dump ----

nlohmann::json campJson() {
  // Outside the camp there is no base control, and the section is then null.
  BaseControl* base = BaseControl::s.get();
  if (!base) return nullptr;
  nlohmann::json open = nlohmann::json::array();
  // Lists a window by its object name only when it and its parents are active. Empty refs are
  // skipped, which covers the fence's missing upgrade window.
  auto note = [&](const eng::Ref<eng::GameObject>& go) {
    if (go && go->activeInHierarchy()) open.push_back(go->name());
  };
  for (auto& wdw : base->WindowsEnterHousesUI) note(wdw);
  for (auto& wdw : base->WindowsUpgradeHousesUI) note(wdw);
  note(base->WindowConfirmUpgradeGO);
  note(base->WindowEnoughCash);
  note(base->oWinSelectHero);
  note(base->DownPanel);
  nlohmann::json j = {{"selected", BuildingKey(BUILDING_TYPE(base->type))},
                      {"canSelect", base->CanSelect},
                      {"open", open}};
  // This key and the two sections after it are left out when their object is missing, so a reader
  // of the dump must not count on them.
  if (auto* c = base->confirm()) j["confirmPending"] = c->pending();
  if (base->oWinSelectHero)
    if (auto* sel = base->oWinSelectHero->get<WindowSelectHero>()) {
      nlohmann::json list = nlohmann::json::array();
      // Survivors are written by index, in the order the selection holds them, so that "index"
      // beside the list can be read against it.
      for (Hero* h : sel->heroAliveSet) list.push_back(h->index);
      j["selection"] = {{"index", sel->index}, {"survivors", list}, {"leaving", sel->leaving()}};
    }
  if (auto* lr = base->LivingRooms.get()) {
    // Shows what was last put into the living quarters' figure: the sprite name of each hand slot,
    // empty for a free one, and the two animator values that choose the pose.
    if (auto* f = lr->ChangeWeapon.get())
      j["figure"] = {{"hero", f->heroIndex},
                     {"main", f->SlotSprite(CampFigure::kMainSlot)},
                     {"pistol", f->SlotSprite(CampFigure::kPistolSlot)},
                     {"WeaponCB", f->weaponCB},
                     {"Change", f->change}};
  }
  return j;
}

}  // namespace

// Just stores the builder under the name "Base"; the objects are made when that scene is opened,
// in the world passed in.
void registerCampScenes(eng::Engine& engine) { engine.scenes().add("Base", [](eng::World& w) { buildBase(w); }); }

// Hands over the function and not its result, so campJson runs at each dump and reads the state of
// that moment.
void registerCampDriver(eng::ScriptDriver& driver) { driver.addDumpSection("camp", campJson); }

}  // namespace holdout
