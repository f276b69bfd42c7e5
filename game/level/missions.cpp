/*
 * Runs the story missions as state machines over the radio, the task panel and the survivor. Each
 * mission's update first calls ready(), which checks that panel and player exist; the shared
 * helpers then use both unchecked. Trigger zones report their numbers to the panel, a mission asks
 * for them through place(), and state moves on, typically from radio call and task card to job,
 * report and reward. The shared steps use the same state variable as the missions, so a mission's
 * own numbers have to fit around those of radioCall, reportBack and endAtExit.
 */
#include "game/level/missions.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/controls.hpp"
#include "game/enemies/enemy.hpp"
#include "game/enemies/zombi_woman.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/level/mission_props.hpp"
#include "game/player/camera_script.hpp"
#include "game/player/interface_manager.hpp"
#include "game/player/player_control.hpp"
#include "game/player/task_panel.hpp"

namespace holdout {

namespace {

// Written by ready() at each mission update and read by currentMission(), so it is empty until
// some mission has updated.
eng::Ref<MissionBase>& liveMission() {
  static eng::Ref<MissionBase> m;
  return m;
}

void show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

// Reaches colliders on hidden children too, so a group can be switched while it is not shown.
void enableColliders(const eng::Ref<eng::GameObject>& go, bool on) {
  if (!go) return;
  for (auto* c : go->getAllInChildren<eng::Collider2D>(true)) c->setEnabled(on);
}

// By name, hidden or not: the crying woman waits hidden until she is released.
eng::GameObject* findAny(eng::World& w, std::string_view name) {
  eng::GameObject* found = nullptr;
  w.forEachObject([&](eng::GameObject& g) {
    if (!found && g.name() == name) found = &g;
  });
  return found;
}

}  // namespace

MissionBase* currentMission() { return liveMission().get(); }

// ---- MTPlayer ----

void MTPlayer::onTriggerEnter(eng::Collider2D& other) {
  if (other.gameObject().name() != "ToZombie" || !TaskPanel::s) return;
  ++debI;
  TaskPanel::s->TriggerOn(trigNumber);
}

// Repeats the zone's report for as long as the overlap lasts, where entering reports once; only
// zones with isContinues do so.
void MTPlayer::onTriggerStay(eng::Collider2D& other) {
  if (!isContinues || other.gameObject().name() != "ToZombie" || !TaskPanel::s) return;
  TaskPanel::s->TriggerOn(trigNumber);
}

// ---- The shared radio call ----

void MissionBase::missing(const std::string& what) {
  // ready() runs on every update, so the flag keeps one lasting absence from filling the log. It
  // covers all reasons: after the first, later ones stay silent.
  if (complained_) return;
  complained_ = true;
  eng::log::error(std::string(missionName()) + ": " + what + "; the mission stays idle");
}

TaskPanel* MissionBase::panel() { return TaskPanel::s.get(); }
PlayerControl* MissionBase::player() { return PlayerControl::s.get(); }

bool MissionBase::ready() {
  liveMission() = this;
  if (!panel()) return missing("no task panel in the level"), false;
  if (!player()) return missing("no survivor in the level"), false;
  return true;
}

bool MissionBase::place(int n) { return panel()->GetTrigger(n, true); }
bool MissionBase::grounded() { return player()->CanJump; }
float MissionBase::playerX() { return player()->transform().position().x; }
double MissionBase::clock() const { return eng::time().time(); }

bool MissionBase::levelOver() {
  auto* im = InterfaceManager::s.get();
  return player()->DieB || (im && (im->isLevelEnded || im->isPlayerDead));
}

void MissionBase::offer(const std::string& line1, const std::string& line2, bool selectOrOk) {
  panel()->SetTaskLocalized("Task", said(line1), line2.empty() ? line2 : said(line2), selectOrOk);
}

void MissionBase::status(int n, const std::string& key, bool done, bool visible) {
  panel()->SetStatusLocalized(n, said(key), done, visible);
}

// Swaps the two characters at the first digit for lines, so a mission can speak another's texts:
// with lines "07", "Task01_2" becomes "Task07_2". A key without a digit, or whose first digit is
// its last character, comes back unchanged; "Task04" just fits, since 4 + 2 equals its size.
std::string MissionBase::said(const std::string& key) const {
  const auto at = key.find_first_of("0123456789");
  if (lines.empty() || at == std::string::npos || at + 2 > key.size()) return key;
  return key.substr(0, at) + lines + key.substr(at + 2);
}

// True only in an update that finds the call answered. State is not moved on then, so the caller
// must do it at once or the next update polls the same call again. With ringLate the ringing takes
// one update more and uses 1100, which is why such missions number their own steps from 1200.
bool MissionBase::radioCall(int radioPlace, bool near, bool ringLate) {
  auto ring = [this] {
    panel()->SetReward(reward);
    panel()->RadioOn();
  };
  if (state == 0) {
    if (!place(radioPlace)) return false;
    if (!ringLate) ring();
    state = 1000;
    return false;
  }
  if (ringLate && state == 1000) {
    ring();
    state = 1100;
    return false;
  }
  return state == (ringLate ? 1100 : 1000) && answered(near, 0);
}

// Walking out of range ends the ringing and puts state back to idle, so the place has to report
// again: idle is 0 for the first call, 3000 or 4000 for the report. Distance is tested first, so a
// tap is not looked at from too far away.
bool MissionBase::answered(bool near, int idle) {
  if (!near) {
    panel()->RadioOff();
    state = idle;
    return false;
  }
  if (!panel()->GetRadioTap()) return false;
  panel()->RadioOff();
  return true;
}

void MissionBase::payReward(int amount) {
  SoundManager::PlaySound("Interface/Coins");
  panel()->HideTask();
  timer = clock() + kStatusClearDelay;
  // The flag guards the money alone: a repeated call still plays the sound, hides the card and
  // restarts the clock for the status lines.
  if (paid_) return;
  paid_ = true;
  if (InterfaceManager::s) InterfaceManager::s->AddMoney(amount);
}

void MissionBase::clearStatusWhenDue() {
  // Called on each update in state 5000 until the clock passes the time payReward() set.
  if (clock() <= timer) return;
  panel()->SetStatus(0, "", false, false);
  panel()->SetStatus(1, "", false, false);
  state = kFinished;
}

// Takes one step per update through states 4000 to 5000 and tells whether state was one of them. A
// mission enters by setting 4000 when its job is done; leaving the radio while it rings drops 4100
// back to 4000.
bool MissionBase::reportBack(int radioPlace, bool near, const std::string& doneStatus, const std::string& doneTask) {
  auto& tp = *panel();
  switch (state) {
    case 4000:
      if (place(radioPlace)) {
        tp.RadioOn();
        state = 4100;
      }
      return true;
    case 4100:
      if (answered(near, 4000)) state = 4200;
      return true;
    case 4200:
      status(1, doneStatus, true, true);
      offer(doneTask, "", false);
      state = 4300;
      return true;
    case 4300:
      // Cards offered with selectOrOk false are closed by button 3; those with true are answered
      // by 1 to accept or 2 to decline.
      if (tp.GetBtn() == 3) {
        payReward(reward);
        state = 5000;
      }
      return true;
    case 5000:
      clearStatusWhenDue();
      return true;
    default:
      return false;
  }
}

// Reaching the exit overrides any unfinished step, since 6000 replaces whatever state held. The
// result is true from then up to and including the update that reaches the stop; kStopped keeps
// the exit from starting a second run.
bool MissionBase::endAtExit(int exitPlace, int stopPlace) {
  if (state != 6000 && state != kStopped && place(exitPlace)) {
    if (InterfaceManager::s) InterfaceManager::s->EndLevelFromTrigger();
    player()->runAtTheEndLevel = true;
    panel()->RadioOff();
    state = 6000;
  }
  if (state != 6000) return false;
  if (place(stopPlace)) {
    player()->StopAtTheEndLevel();
    state = kStopped;
  }
  return true;
}

// ---- Mission01 ----

void Mission01::start() {
  auto& w = gameObject().world();
  if (!sTurnOnGeneratorTrigger)
    if (auto* go = findAny(w, "generator")) sTurnOnGeneratorTrigger = go->get<TurnOnGeneratorTrigger>();
  if (auto* go = findAny(w, "ZombiWoman")) {
    zombiWoman = go;
    go->setActive(false);
  }
  if (auto* go = w.findWithTag("MainCamera")) sCameraScript = go->get<CameraScript>();
  // Taken before crane() changes the offset, as this is the value it eases back to.
  if (sCameraScript) restOffset = sCameraScript->CameraYOffset;
  if (!sTurnOnGeneratorTrigger) missing("no \"generator\" with its TurnOnGeneratorTrigger");
}

void Mission01::update() {
  if (!ready()) return;
  // The exit is asked first so that the run to the stop goes on once the level counts as over. The
  // crane view is updated in either case.
  if (!endAtExit(2, 3) && !levelOver()) stateMachine();
  crane();
}

void Mission01::stateMachine() {
  auto& tp = *panel();
  const bool near = std::fabs(barPositionX - playerX()) <= kRadioRadius;
  if (radioCall(0, near, false)) {
    offer("Task01_1", "Task01_2", true);
    state = 1100;
    return;
  }
  switch (state) {
    case 1100:
      switch (tp.GetBtn()) {
        case 2:
          tp.HideTask();
          state = 0;
          break;
        case 1:
          status(0, "Status01_1", false, true);
          status(1, "Status01_2", false, true);
          SoundManager::PlaySound("Interface/Shine");
          tp.HideTask();
          state = 2000;
          break;
        default:
          break;
      }
      break;
    case 2000:
      // The place is asked for only on the ground, so a zone reached in mid-jump is left unasked
      // until landing.
      if (grounded() && place(1)) {
        status(0, "Status01_1", true, true);
        if (sTurnOnGeneratorTrigger) sTurnOnGeneratorTrigger->BeginWork();
        // She shows herself when released.
        if (auto* woman = zombiWoman ? zombiWoman->getInChildren<ZombiWoman>(true) : nullptr) woman->Run();
        state = 3000;
      }
      break;
    case 3000:
      if (place(0)) {
        tp.RadioOn();
        state = 3100;
      }
      break;
    case 3100:
      if (answered(near, 3000)) {
        offer("Task01_3", "", false);
        state = 3200;
      }
      break;
    case 3200:
      if (tp.GetBtn() == 3) {
        status(1, "Status01_2", true, true);
        payReward(reward);
        state = 5000;
      }
      break;
    case 5000:
      clearStatusWhenDue();
      break;
    default:
      break;
  }
}

void Mission01::crane() {
  // A street with no crane yard leaves the view to its own camera path.
  if (!sCameraScript || cranX1 <= cranX0) return;
  float o = sCameraScript->CameraYOffset;
  const float x = playerX(), step = cranVY * eng::time().delta();
  if (cranX0 < x && x < cranX1) {
    // Eases down and stops at cranY: from 3 towards 1 with a step of 0.5 the offset becomes 2.5,
    // and max() keeps the last step from overshooting. An offset already below cranY jumps to it.
    // The way back mirrors this with min().
    if (o != cranY) o = o > cranY ? std::max(cranY, o - step) : cranY;
  } else if (o != restOffset) {
    o = o < restOffset ? std::min(restOffset, o + step) : restOffset;
  }
  sCameraScript->CameraYOffset = o;
}

// ---- Mission02 ----

void Mission02::start() {
  show(oWinkie, false);
  if (!L02Container::s) missing("no \"L02Container\" in the level");
}

void Mission02::update() {
  if (!ready()) return;
  if (levelOver()) {
    panel()->RadioOff();
    // A view under way still runs to its end here, because gateView() gives control back only in
    // its last step.
    if (timer2 > 0) gateView();
    return;
  }
  stateMachine();
  auto& pc = *player();
  if (grounded() && !tonnelIsOpen && place(5)) {
    pc.KickAction();
    if (animTonnel) animTonnel->sendMessage("SetBool", std::string("open"));
    show(oBlockTonnel, false);
    tonnelIsOpen = true;
    SoundManager::PlaySound("GameSounds/snowplow");
    // This call starts the view; timer2 is then positive, so the end of this same update already
    // counts it down, unless the exit returns first.
    gateView();
  }
  if (place(6)) {
    if (InterfaceManager::s) InterfaceManager::s->EndLevelFromTrigger();
    pc.gameObject().setActive(false);
    panel()->RadioOff();
    return;
  }
  if (timer2 > 0) gateView();
}

void Mission02::openContainer(bool kicked) {
  if (kicked) {
    player()->KickAction();
    SoundManager::PlaySound("GameSounds/punch1");
  }
  SoundManager::PlaySound("GameSounds/Level02/ContainerOpen");
  if (L02Container::s) L02Container::s->Open();
  // Leaving 2000, the one state that calls this, keeps the container from being opened twice.
  state = 3000;
}

void Mission02::stateMachine() {
  auto& tp = *panel();
  const bool near = std::fabs(campPositionX - playerX()) <= kRadioRadius;
  if (radioCall(1, near, true)) {
    state = 1200;
    return;
  }
  switch (state) {
    case 1200:
      offer("Task02_1", "", true);
      state = 1300;
      break;
    case 1300:
      switch (tp.GetBtn()) {
        case 2:
          tp.HideTask();
          state = 0;
          break;
        case 1:
          offer("Task02_2", "", false);
          state = 1400;
          break;
        default:
          break;
      }
      break;
    case 1400:
      if (tp.GetBtn() == 3) {
        status(0, "Status02_1", false, true);
        status(1, "Status02_2", false, true);
        tp.HideTask();
        show(oWinkie, true);
        if (L02Container::s) L02Container::s->BeReadyToOpen();
        SoundManager::PlaySound("Interface/Shine");
        state = 2000;
      }
      break;
    case 2000:
      if (grounded() && place(2)) openContainer(true);
      else if (place(7)) openContainer(false);
      break;
    case 3000:
      if (place(3)) {
        status(0, "Status02_1", true, true);
        SoundManager::PlaySound("Interface/Shine");
        show(oWinkie, false);
        state = 4000;
      }
      break;
    default:
      // With the job's answer he waves from the tunnel's end.
      if (state == 4200 && oWinkie) {
        oWinkie->setActive(true);
        oWinkie->transform().setPosition(winkieAtTunnel);
      }
      reportBack(1, near, "Status02_2", "Task02_3");
      break;
  }
}

// timer2 is both clock and switch: at 0 or below a call starts the view, otherwise it counts down.
// A caller that means to continue a view must therefore test timer2 > 0 first.
void Mission02::gateView() {
  auto* cam = eng::Camera::main() ? eng::Camera::main()->gameObject().get<CameraScript>() : nullptr;
  auto* pc = player();
  if (timer2 <= 0) {
    timer2 = kGateView;
    // Held rather than switched off: a switched-off controller would lose the kick it is in
    // the middle of and stand kicking for ever.
    if (pc) pc->BlockControl(true);
    return;
  }
  timer2 -= eng::time().delta();
  eng::Vec2 off = camOffset;
  // Swings out in the first second and back in the last. If the view took 4 seconds, 3.5 left
  // would give half of camOffset, 2 left all of it and 0.5 left half again.
  if (timer2 > kGateView - 1) off = camOffset * (kGateView - timer2);
  else if (timer2 < 1) off = camOffset * timer2;
  if (timer2 <= 0) {
    off = {0, 0};
    if (pc) pc->BlockControl(false);
  }
  if (cam) cam->SetOffset(off.x, off.y);
}

// ---- Mission04 ----

void Mission04::enablePay(bool on) {
  // The buttons belong to the panel, not to this card, so a lock has to be undone when the card
  // closes. Either button may be absent.
  for (auto* b : {panel()->oAcceptB.get(), panel()->oOkB.get()})
    if (auto* btn = b ? b->get<eng::Button>() : nullptr) btn->setInteractable(on);
}

void Mission04::update() {
  if (!ready()) return;
  if (endAtExit(2, 3)) return;
  if (levelOver()) {
    panel()->RadioOff();
    return;
  }
  stateMachine();
}

void Mission04::stateMachine() {
  auto& tp = *panel();
  const float at = triggerTransf ? triggerTransf->transform().position().x : gameObject().transform().position().x;
  const bool near = std::fabs(at - playerX()) <= distance;
  auto* im = InterfaceManager::s.get();
  if (radioCall(0, near, false)) {
    // Here reward is a price, compared with the money held when the radio is answered; without an
    // interface manager the buttons are locked.
    enablePay(im && im->money >= reward);
    offer("Task04", "", true);
    state = 1100;
    return;
  }
  switch (state) {
    case 1100:
      switch (tp.GetBtn()) {
        case 2:
          tp.HideTask();
          enablePay(true);
          state = 0;
          break;
        case 1:
          // The button is locked below the price; a press recorded before the lock still
          // cannot buy what the level's money does not cover.
          if (!im || im->money < reward) break;
          SoundManager::PlaySound("Interface/Coins");
          timer = clock() + kStatusClearDelay;
          im->AddMoney(-reward);
          tp.HideTask();
          enablePay(true);
          state = 2000;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// ---- Mission05 ----

void Mission05::update() {
  if (!ready()) return;
  if (levelOver()) {
    panel()->RadioOff();
    // The run to the end can outlast the level, so the stop is watched for here as well.
    if (place(8)) player()->StopAtTheEndLevel();
    return;
  }
  stateMachine();
  auto& pc = *player();
  auto* im = InterfaceManager::s.get();
  if (grounded() && place(5)) {
    pc.KickAction();
    SoundManager::PlaySound("GameSounds/snowplow");
  }
  if (place(6)) {
    if (im) im->EndLevelFromTrigger();
    pc.runAtTheEndLevel = true;
    pc.BlockControl(true);
  }
  if (place(7)) {
    if (im) im->EndLevelFromTrigger();
    pc.runAtTheEndLevel = true;
  }
  if (place(8)) pc.StopAtTheEndLevel();
}

// Switches activationCol back on after the start of the job switched it off, and hands over to
// reportBack() through 4000.
void Mission05::tankDown() {
  status(0, "Status05_1", true, true);
  SoundManager::PlaySound("Interface/Shine");
  enableColliders(activationCol, true);
  state = 4000;
}

bool Mission05::tankDead() const {
  // Looks through hidden children too. Without a tank, or an Enemy in it, the answer is no, and
  // the job ends by place 3 or the message.
  const Enemy* e = zombyTank ? zombyTank->getInChildren<Enemy>(true) : nullptr;
  return e && e->IsDie;
}

void Mission05::OnTankDead() {
  // A message can arrive outside update(), where ready() has not checked the panel.
  if (!panel() || state >= 4000) return;  // the first of the two reports ticks the line
  tankDown();
}

void Mission05::ChangeColliders() {
  enableColliders(blockCol, false);
  show(zombyTank, true);
}

void Mission05::ChangeGravityScale() {
  if (auto* body = zombyRig ? zombyRig->get<eng::Body2D>() : nullptr) body->setGravityScale(1);
  // Weight comes back even to a rig that never boarded, but only one that rides changes parent, so
  // a second call leaves the parent alone.
  if (!rigRides_ || !zombyRig) return;
  rigRides_ = false;
  // Back among the mission's figures, where no culler takes it, standing where the deck left it.
  zombyRig->setParent(rigHome_.get(), true);
}

// Hangs the rig on the deck so that it is carried along, with gravity off so that its body does
// not fall meanwhile. A second call is refused during the ride, as it would store the deck as
// rigHome_. Without a "Platform" child the lift object itself carries the rig.
void Mission05::BoardLift() {
  if (!zombyRig || !anim || rigRides_) return;
  auto* deck = anim->transform().find("Platform");
  rigHome_ = zombyRig->parent();
  zombyRig->setParent(deck ? &deck->gameObject() : anim.get(), true);
  if (auto* body = zombyRig->get<eng::Body2D>()) body->setGravityScale(0);
  rigRides_ = true;
}

// duration() gives 0 for an unknown motion, and then kLiftDelay stands in. The result matches the
// arrival only at a timeScale of 1.
float Mission05::liftTime() const {
  const auto* lift = anim ? anim->get<PropAnim>() : nullptr;
  const float t = lift ? lift->duration("lift_up") : 0;
  return t > 0 ? t : kLiftDelay;
}

bool Mission05::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "OnTankDead") return OnTankDead(), true;
  if (name == "ChangeColliders") return ChangeColliders(), true;
  if (name == "ChangeGravityScale") return ChangeGravityScale(), true;
  return MissionBase::handleMessage(name, arg);
}

void Mission05::stateMachine() {
  auto& tp = *panel();
  const bool near = std::fabs(campPositionX - playerX()) <= kRadioRadius;
  if (radioCall(0, near, true)) {
    state = 1200;
    return;
  }
  switch (state) {
    case 1200:
      offer("Task05_1", "", true);
      state = 1300;
      break;
    case 1300:
      switch (tp.GetBtn()) {
        case 2:
          tp.HideTask();
          // From 1000 the next update rings without asking for the place, where 0 would wait for
          // it to report.
          state = 1000;  // the radio calls again at once
          break;
        case 1:
          offer("Task05_2", "", false);
          // The lift sets off on acceptance, not when the second card is closed, so the timers
          // below can fire while state is still 1400.
          if (anim) anim->sendMessage("PlayAnimation", std::string("lift_up"));
          SoundManager::PlaySound("GameSounds/HydraulicLift", false, 1.9f);
          invoke("ChangeColliders", kLiftDelay, [this] { ChangeColliders(); });
          // The lift's arrival at the top: what rode it up has its weight again.
          invoke("ChangeGravityScale", liftTime(), [this] { ChangeGravityScale(); });
          state = 1400;
          break;
        default:
          break;
      }
      break;
    case 1400:
      if (tp.GetBtn() == 3) {
        status(0, "Status05_1", false, true);
        status(1, "Status05_2", false, true);
        tp.HideTask();
        SoundManager::PlaySound("Interface/Shine");
        enableColliders(activationCol, false);
        state = 3000;
      }
      break;
    case 3000:
      // Its death and its place report both tick the line, whichever comes first.
      if (place(3) || tankDead()) tankDown();
      break;
    default:
      reportBack(0, near, "Status05_2", "Task05_3");
      break;
  }
}

}  // namespace holdout
