#include "game/camp/skill_points.hpp"

#include <algorithm>

#include "engine/ui/ui.hpp"
#include "game/camp/camp_services.hpp"
#include "game/camp/camp_style.hpp"
#include "game/core/account.hpp"
#include "game/core/hero.hpp"

namespace holdout {

namespace {

void setLabel(const eng::Ref<eng::Label>& l, const std::string& text) {
  if (l) camp::SetText(*l, text);
}

void usable(const eng::Ref<eng::Button>& b, bool on) {
  if (b) camp::SetUsable(*b, on);
}

}  // namespace

int SkillPointWindow::Cap(ButtonUpSkillType t) {
  switch (t) {
    case ButtonUpSkillType::DEFENCEB: return AccountData::MaxDefence;
    case ButtonUpSkillType::STAMINAB: return AccountData::MaxStamina;
    case ButtonUpSkillType::HUNTINGB: return AccountData::MaxHunting;
  }
  return 0;
}

int SkillPointWindow::Points(const Hero& h, ButtonUpSkillType t) {
  switch (t) {
    case ButtonUpSkillType::DEFENCEB: return h.defence;
    case ButtonUpSkillType::STAMINAB: return h.stamina;
    case ButtonUpSkillType::HUNTINGB: return h.hunting;
  }
  return 0;
}

void SkillPointWindow::ShowHealth() {
  const Hero* h = Hero::selHero;
  if (!h) return;
  for (int p = 0; p < kHealthPips; ++p) {
    const bool shown = p < h->maxHealth;
    camp::Show(OffHealth[std::size_t(p)].get(), shown);
    if (auto& fill = OnHealth[std::size_t(p)]) {
      camp::Show(&fill->gameObject(), shown);
      fill->fillAmount = std::clamp(h->health - float(p), 0.f, 1.f);
    }
  }
  if (HealthT) HealthT->setText(camp::HealthFigure(*h));
  camp::PlaceAfterPip(HealthT.get(), OffHealth[std::size_t(std::clamp(h->maxHealth, 1, kHealthPips) - 1)].get());
}

bool SkillPointWindow::showSurvivorPage(eng::GameObject* list, eng::GameObject* page, const eng::Ref<eng::Label>& name,
                                        const std::string& pointsCaption) {
  Hero* h = Hero::selHero;
  if (!h) return false;
  camp::Hide(list);
  camp::Show(page);
  ShowHealth();
  setLabel(name, camp::Loc(h->name[0]));
  setLabel(level, std::to_string(h->heroLevel));
  setLabel(SkillPointsCountT, std::to_string(h->skill));
  setLabel(SkillPointsT, pointsCaption);
  for (auto& b : SkillsButtons) usable(b, h->skill > 0);
  LoadCurrentSkillState();
  return true;
}

void SkillPointWindow::showSkillPips(const std::array<eng::Ref<eng::GameObject>, kSkillPips>& pips, int value) {
  for (int i = 0; i < kSkillPips; ++i) camp::Show(pips[std::size_t(i)].get(), i < value);
}

void SkillPointWindow::LoadCurrentSkillState() {
  const Hero* h = Hero::selHero;
  if (!h) return;
  showSkillPips(DefenceOns, h->defence);
  showSkillPips(StaminaOns, h->stamina);
  showSkillPips(HuntingOns, h->hunting);
  CheckSkillsLevels();
}

void SkillPointWindow::CheckSkillsLevels() {
  const Hero* h = Hero::selHero;
  for (int k = 0; k < 3; ++k) {
    const auto t = ButtonUpSkillType(k);
    usable(SkillsButtons[std::size_t(k)], h && h->skill > 0 && Points(*h, t) < Cap(t));
  }
}

void SkillPointWindow::ChangeButtonType(int type) {
  ButtonType = ButtonUpSkillType(type);
  const Hero* h = Hero::selHero;
  std::string text;
  switch (type) {
    case 0: text = camp::Loc("DefenceDesk") + " " + std::to_string(((h ? h->defence : 0) + currentSkill) * 5) + "%"; break;
    case 1: text = camp::Loc("StaminaDesk") + " " + std::to_string(currentSkill) + " " + camp::Loc("PointStamina"); break;
    case 2: text = camp::Loc("HuntingDesk") + " " + std::to_string(((h ? h->hunting : 0) + currentSkill) * 5) + "%"; break;
    default: text = camp::Loc("") + " "; break;
  }
  setLabel(spendMoneyOnTypeT, text);
}

void SkillPointWindow::OpenCloseConfirmSkill(bool onOff) {
  camp::Show(ConfirmSkillPoint.get(), onOff);
  if (!onOff) return;
  currentSkill = 1;
  setLabel(CountSkill, std::to_string(currentSkill));
  if (addSkillOnOff) addSkillOnOff = false;
  usable(DownSkillArrow, false);
  usable(UpSkillArrow, Hero::selHero && Hero::selHero->skill > 1);
  eng::Ref<SkillPointWindow> self(this);
  if (YesButtonSkill)
    YesButtonSkill->setOnClick([self] {
      if (!self) return;
      self->DecrimentSkillPoint();
      self->OpenCloseConfirmSkill(false);
    });
  if (DownSkillArrow)
    DownSkillArrow->setOnClick([self] {
      if (self) self->RemoveSkill();
    });
  if (UpSkillArrow)
    UpSkillArrow->setOnClick([self] {
      if (self) self->AddSkill();
    });
  ChangeButtonType(int(ButtonType));
}

void SkillPointWindow::OnSkillButton(int type) {
  ChangeButtonType(type);
  OpenCloseConfirmSkill(true);
}

void SkillPointWindow::AddSkill() {
  const Hero* h = Hero::selHero;
  if (!h) return;
  const int t = int(ButtonType);
  // Both tests look at the count before this press: the arrow stays usable after the last
  // allowed step and turns unusable on the press after it, which adds nothing.
  const int before = currentSkill;
  const bool atCap = t >= 0 && t <= 2 && before >= Cap(ButtonType) - Points(*h, ButtonType);
  if (before < h->skill && !atCap && h->skill > 0) {
    usable(UpSkillArrow, true);
    ++currentSkill;
    setLabel(CountSkill, std::to_string(currentSkill));
    if (currentSkill > 1) {
      addSkillOnOff = true;
      usable(DownSkillArrow, true);
    }
  }
  if (atCap || before >= h->skill) usable(UpSkillArrow, false);
  ChangeButtonType(t);
}

void SkillPointWindow::RemoveSkill() {
  const Hero* h = Hero::selHero;
  if (currentSkill >= 2) {
    --currentSkill;
    setLabel(CountSkill, std::to_string(currentSkill));
  }
  if (currentSkill <= 1 && addSkillOnOff) {
    addSkillOnOff = false;
    usable(DownSkillArrow, false);
  }
  if (h && currentSkill < h->skill) usable(UpSkillArrow, true);
  ChangeButtonType(int(ButtonType));
}

void SkillPointWindow::DecrimentSkillPoint() {
  Hero* h = Hero::selHero;
  if (!h) return;
  const int t = int(ButtonType);
  if (t < 0 || t > 2) return;
  // Points go only into room left under the cap, and only when the survivor has them all.
  const int spend = std::min(currentSkill, Cap(ButtonType) - Points(*h, ButtonType));
  if (spend <= 0 || h->skill < spend) {
    CheckSkillsLevels();
    return;
  }
  camp::SaveOnce batch;
  h->skill -= spend;
  setLabel(SkillPointsCountT, std::to_string(h->skill));
  switch (ButtonType) {
    case ButtonUpSkillType::HUNTINGB: AddPointToHunting(spend); break;
    case ButtonUpSkillType::STAMINAB: AddPointToStamina(spend); break;
    case ButtonUpSkillType::DEFENCEB: AddPointToDefence(spend); break;
  }
  CheckSkillsLevels();
}

void SkillPointWindow::setLevelLabel() {
  if (Hero::selHero) setLabel(level, std::to_string(Hero::selHero->heroLevel));
}

void SkillPointWindow::AddPointToDefence(int p_) {
  Hero* h = Hero::selHero;
  if (!h) return;
  camp::SaveOnce batch;
  h->defence = std::min(h->defence + p_, AccountData::MaxDefence);
  h->AddLevel(p_);
  setLevelLabel();
  camp::SaveOnce::Save();
  showSkillPips(DefenceOns, h->defence);
}

void SkillPointWindow::AddPointToHunting(int p_) {
  Hero* h = Hero::selHero;
  if (!h) return;
  camp::SaveOnce batch;
  h->hunting = std::min(h->hunting + p_, AccountData::MaxHunting);
  h->AddLevel(p_);
  setLevelLabel();
  camp::SaveOnce::Save();
  showSkillPips(HuntingOns, h->hunting);
}

void SkillPointWindow::AddPointToStamina(int p_) {
  Hero* h = Hero::selHero;
  if (!h) return;
  camp::SaveOnce batch;
  h->stamina = std::min(h->stamina + p_, AccountData::MaxStamina);
  h->AddMaxHealth(p_);
  h->AddHealth(float(p_));
  ShowHealth();
  h->AddLevel(p_);
  setLevelLabel();
  camp::SaveOnce::Save();
  showSkillPips(StaminaOns, h->stamina);
}

bool SkillPointWindow::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  const int i = std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0;
  if (name == "ChangeButtonType") ChangeButtonType(i);
  else if (name == "OnSkillButton") OnSkillButton(i);
  else if (name == "AddSkill") AddSkill();
  else if (name == "RemoveSkill") RemoveSkill();
  else if (name == "DecrimentSkillPoint") DecrimentSkillPoint();
  else if (name == "OpenCloseConfirmSkill") OpenCloseConfirmSkill(std::holds_alternative<bool>(arg) && std::get<bool>(arg));
  else return Behaviour::handleMessage(name, arg);
  return true;
}

void SkillPointWindow::remapRefs(const eng::CloneMap& map) {
  for (auto& b : SkillsButtons) map.remap(b);
  map.remap(SkillPointsT);
  map.remap(SkillPointsCountT);
  map.remap(level);
  map.remap(ConfirmSkillPoint);
  map.remap(CountSkill);
  map.remap(YesButtonSkill);
  map.remap(DownSkillArrow);
  map.remap(UpSkillArrow);
  for (auto* pips : {&DefenceOns, &StaminaOns, &HuntingOns})
    for (auto& p : *pips) map.remap(p);
  for (auto& p : OffHealth) map.remap(p);
  for (auto& p : OnHealth) map.remap(p);
  map.remap(HealthT);
  map.remap(spendMoneyOnTypeT);
}

}  // namespace holdout
