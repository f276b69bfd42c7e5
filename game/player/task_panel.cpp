/*
 * Shows mission texts, status lines and the radio icon, and holds the player's answers until a
 * mission asks for them. TriggerOn, OnButton and OnButtonRadio write trig, btn and tapOnRadio;
 * GetTrigger, GetBtn and GetRadioTap read them back. A newer value replaces an unread one. Buttons
 * can also arrive as messages, which handleMessage maps to the same methods. Object references are
 * tested before use, so a panel with some parts unset still runs.
 */
#include "game/player/task_panel.hpp"

#include "game/frontend/localization_manager.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/interface_manager.hpp"

namespace holdout {

namespace {

void show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

// A key's text in the current language's main font; an empty key is an empty text.
void setLocalized(const eng::Ref<eng::Label>& label, const std::string& key) {
  if (!label) return;
  if (key.empty()) {
    label->setText("");
    return;
  }
  auto& loc = LocalizationManager::Inst();
  label->setText(loc.GetText(key));
  const auto font = loc.GetMainFont();
  // With no main font named, the label keeps the one it has.
  if (!font.empty()) label->font = font;
  label->style = eng::FontStyle::Normal;
}

}  // namespace

void TaskPanel::awake() { s = this; }

void TaskPanel::start() { trig = -1; }

void TaskPanel::onDestroy() {
  // Only the current panel clears the reference: if a newer one has already run awake, destroying
  // the old one must not unhook it.
  if (s == this) s.reset();
}

void TaskPanel::SetTaskLocalized(const std::string& s0_, const std::string& s1_, const std::string& s2_, bool SelectOrOk) {
  show(oTaskPanel, true);
  setLocalized(label[0], s0_);
  setLocalized(label[1], s1_);
  setLocalized(label[2], s2_);
  // SelectOrOk true offers accept and decline, false offers OK alone; the other set is switched
  // off, so no button stays from the previous task.
  show(oAcceptB, SelectOrOk);
  show(oDeclineB, SelectOrOk);
  show(oOkB, !SelectOrOk);
}

void TaskPanel::SetReward(int amount) {
  if (!reward) return;
  auto& loc = LocalizationManager::Inst();
  reward->setText(loc.GetText("Reward") + " " + std::to_string(amount));
  const auto font = loc.GetMainFont();
  if (!font.empty()) reward->font = font;
}

void TaskPanel::HideTask() { show(oTaskPanel, false); }

void TaskPanel::setStatus(int num_, const std::string& text, bool checkBox_, bool visible_, bool localizedFont) {
  if (num_ < 0 || num_ >= int(oStatus.size())) return;
  const auto i = std::size_t(num_);
  show(oStatus[i], visible_);
  if (auto& t = statusText[i]) {
    t->setText(text);
    if (localizedFont) {
      const auto font = LocalizationManager::Inst().GetMainFont();
      if (!font.empty()) t->font = font;
    }
  }
  // Ticking goes one way: a false checkBox_ leaves the flag and the picture alone, so a ticked
  // line stays ticked when its text changes. The flag is set even without a box image, and
  // statusTicked reads the flag.
  if (checkBox_) {
    ticked_[i] = true;
    if (auto& box = statusCheckBox[i]; box && CheckBoxFullS.valid()) box->sprite = CheckBoxFullS;
  }
}

void TaskPanel::SetStatusLocalized(int num_, const std::string& s_, bool checkBox_, bool visible_) {
  // An empty key skips the lookup and blanks the line.
  setStatus(num_, s_.empty() ? std::string() : LocalizationManager::Inst().GetText(s_), checkBox_, visible_, true);
}

void TaskPanel::SetStatus(int num_, const std::string& s_, bool checkBox_, bool visible_) {
  setStatus(num_, s_, checkBox_, visible_, false);
}

void TaskPanel::RadioOn() {
  show(oRadio, true);
  SoundManager::PlaySound("GameSounds/Level02/vibro", true, 1);
}

void TaskPanel::RadioOff() {
  show(oRadio, false);
  // The name must match the one RadioOn plays, since the sound is stopped by name.
  SoundManager::StopSoundWithName("GameSounds/Level02/vibro");
}

void TaskPanel::TriggerOn(int num_) {
  // A dead survivor reaches no place: his body sliding into an area must not move a mission on.
  if (InterfaceManager::s && InterfaceManager::s->isPlayerDead) return;
  trig = num_;
  // debI keeps the last place reached after GetTrigger has set trig back to -1.
  debI = num_;
}

bool TaskPanel::GetTrigger(int num_, bool reset_) {
  // Asking about another place leaves the slot alone: with trig at 2, GetTrigger(1, true) returns
  // false and the 2 still waits. Without reset_ the same arrival answers true again on the next
  // call.
  if (trig != num_) return false;
  if (reset_) trig = -1;
  return true;
}

bool TaskPanel::GetRadioTap() {
  const bool t = tapOnRadio;
  tapOnRadio = false;
  return t;
}

int TaskPanel::GetBtn() {
  // Copied before the slot is cleared, so one press answers one poll and the next returns 0.
  const int b = btn;
  btn = 0;
  return b;
}

void TaskPanel::OnButton(int btn_) { btn = btn_; }

void TaskPanel::OnButtonRadio() { tapOnRadio = true; }

bool TaskPanel::taskShown() const { return oTaskPanel && oTaskPanel->activeSelf(); }
bool TaskPanel::radioShown() const { return oRadio && oRadio->activeSelf(); }
bool TaskPanel::statusShown(int num) const {
  return num >= 0 && num < int(oStatus.size()) && oStatus[std::size_t(num)] && oStatus[std::size_t(num)]->activeSelf();
}
bool TaskPanel::statusTicked(int num) const { return num >= 0 && num < int(ticked_.size()) && ticked_[std::size_t(num)]; }
std::string TaskPanel::statusLine(int num) const {
  if (num < 0 || num >= int(statusText.size()) || !statusText[std::size_t(num)]) return {};
  return statusText[std::size_t(num)]->text;
}

bool TaskPanel::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnButton") {
    // A message without an int still counts as handled but leaves btn unchanged.
    if (auto* i = std::get_if<int>(&arg)) OnButton(*i);
    return true;
  }
  // The comma runs the void call first and then yields true as the result.
  if (name == "OnButtonRadio") return OnButtonRadio(), true;
  if (name == "HideTask") return HideTask(), true;
  if (name == "RadioOn") return RadioOn(), true;
  if (name == "RadioOff") return RadioOff(), true;
  return Behaviour::handleMessage(name, arg);
}

}  // namespace holdout
