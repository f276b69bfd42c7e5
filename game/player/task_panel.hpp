#pragma once
// The radio task panel the missions talk through: a title and two lines of offer text with
// accept/decline or OK, the radio icon that buzzes when a call waits, two status lines with
// check boxes, and the reward line. Missions post to it and poll it once per frame: a
// single-slot mailbox of the last place the survivor reached, the last radio tap and the last
// button pressed, each consumed when read.
#include <array>
#include <string>

#include "engine/core/object.hpp"
#include "engine/render/draw_types.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"

namespace holdout {

class TaskPanel final : public eng::Behaviour {
  ENG_COMPONENT(TaskPanel)
 public:
  static inline eng::Ref<TaskPanel> s;

  // Title, first line, second line.
  std::array<eng::Ref<eng::Label>, 3> label;
  eng::Ref<eng::GameObject> oTaskPanel;
  eng::Ref<eng::GameObject> oAcceptB, oDeclineB, oOkB;
  eng::Ref<eng::GameObject> oRadio;
  eng::Sprite CheckBoxFullS;
  std::array<eng::Ref<eng::GameObject>, 2> oStatus;
  std::array<eng::Ref<eng::Image>, 2> statusCheckBox;
  std::array<eng::Ref<eng::Label>, 2> statusText;
  eng::Ref<eng::Label> reward;

  int trig = -1;
  bool tapOnRadio = false;
  int btn = 0;  // 0 none, 1 accept, 2 decline, 3 OK
  int debI = 0;

  void SetTaskLocalized(const std::string& s0_, const std::string& s1_, const std::string& s2_, bool SelectOrOk);
  void SetReward(int amount);
  void HideTask();
  void SetStatusLocalized(int num_, const std::string& s_, bool checkBox_, bool visible_);
  void SetStatus(int num_, const std::string& s_, bool checkBox_, bool visible_);
  void RadioOn();
  void RadioOff();
  void TriggerOn(int num_);
  bool GetTrigger(int num_, bool reset_);
  bool GetRadioTap();
  int GetBtn();
  void OnButton(int btn_);
  void OnButtonRadio();

  // What the driver's dump reports: whether a task is open, the radio buzzes, status lines.
  bool taskShown() const;
  bool radioShown() const;
  bool statusShown(int num) const;
  bool statusTicked(int num) const;
  std::string statusLine(int num) const;

  void awake() override;
  void start() override;
  void onDestroy() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void setStatus(int num_, const std::string& text, bool checkBox_, bool visible_, bool localizedFont);
  std::array<bool, 2> ticked_{};
};

}  // namespace holdout
