/*
 * Moves level props through short scripted motions and runs two props on top of that. A request by
 * name, made by call or message, picks a PropMove and sets the clock and direction. Each update
 * then advances the clock, turns it into a factor f from 0 to 1 and poses the part relative to its
 * stored rest pose. The generator and the container set bools on other objects' PropAnim, and a
 * flag in each makes a second start or opening do nothing.
 */
#include "game/level/mission_props.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

// ---- PropAnim ----

const PropMove* PropAnim::find(const std::string& name) const {
  for (const auto& m : moves)
    if (m.name == name) return &m;
  return nullptr;
}

// An unknown part falls back to the object itself. The rest pose is stored on the first request
// and reused afterwards, so it must be asked for before the object moves. The reference points
// into poses_ and goes stale when a later call adds an entry.
PropAnim::Pose& PropAnim::pose(const std::string& part) {
  eng::GameObject* go = &gameObject();
  if (!part.empty())
    if (auto* t = gameObject().transform().find(part)) go = &t->gameObject();
  for (auto& p : poses_)
    if (p.go.get() == go) return p;
  poses_.push_back({go, go->transform().localPosition(), go->transform().localEulerAngles().z});
  return poses_.back();
}

void PropAnim::apply(const PropMove& m, float f) {
  Pose& p = pose(m.part);
  if (!p.go) return;
  auto& t = p.go->transform();
  t.setLocalPosition(p.position + eng::Vec3{m.offset * f, 0});
  t.setLocalEulerAngles({0, 0, p.angle + m.turn * f});
  // Fades from full opacity: with alpha 0.2 and f 0.5 the sprites get 1 - 0.8 * 0.5 = 0.6.
  if (m.alpha != 1)
    for (auto* sr : p.go->getAllInChildren<eng::SpriteRenderer>(true)) sr->setAlpha(1 + (m.alpha - 1) * f);
}

void PropAnim::play(const std::string& name, bool loop) {
  const PropMove* m = find(name);
  if (!m) return;
  pose(m->part);  // the rest pose is taken before anything moves
  current_ = name;
  t_ = 0;
  dir_ = 1;
  loop_ = loop || m->loop;
}

void PropAnim::setBool(const std::string& name, bool on) {
  const bool was = getBool(name);
  if (on && !was) bools_.push_back(name);
  if (!on && was) bools_.erase(std::find(bools_.begin(), bools_.end(), name));
  if (on == was) return;
  const PropMove* m = find(name);
  if (!m) return;
  pose(m->part);
  // A motion already current keeps its clock, so clearing its bool halfway turns it back from
  // where it stands; another one starts at 0 going forward or at its full length going back.
  if (current_ != name) t_ = on ? 0 : m->length;
  current_ = name;
  dir_ = on ? 1 : -1;
  loop_ = on && m->loop;
}

bool PropAnim::getBool(const std::string& name) const {
  return std::find(bools_.begin(), bools_.end(), name) != bools_.end();
}

float PropAnim::duration(const std::string& name) const {
  const PropMove* m = find(name);
  return m ? m->length : 0;
}

float PropAnim::progress() const {
  const PropMove* m = find(current_);
  return m && m->length > 0 ? std::clamp(t_ / m->length, 0.f, 1.f) : 0;
}

void PropAnim::update() {
  const PropMove* m = find(current_);
  if (!m || dir_ == 0) return;
  t_ += float(dir_) * eng::time().delta() * timeScale;
  const float len = std::max(m->length, 1e-3f);
  float f = std::clamp(t_ / len, 0.f, 1.f);
  if (loop_) {
    // Out and back, again and again.
    const float phase = t_ / len;
    // With len 0.5 and t_ 0.375, frac is 0.75 and f is 0.5, on the way back.
    const float frac = phase - float(int(phase));
    f = frac < 0.5f ? frac * 2 : 2 - frac * 2;
  } else if (t_ >= len || t_ <= 0) {
    // The clamped f is still applied below, so the part lands exactly on its end pose.
    dir_ = 0;
  }
  apply(*m, f);
}

bool PropAnim::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  const auto* s = std::get_if<std::string>(&arg);
  if (name == "PlayAnimation" && s) return play(*s), true;
  if (name == "SetBool" && s) return setBool(*s, true), true;
  if (name == "ClearBool" && s) return setBool(*s, false), true;
  if (name == "SetTrigger" && s) return setTrigger(*s), true;
  return Behaviour::handleMessage(name, arg);
}

void playOn(eng::GameObject* go, const std::string& anim, bool loop) {
  if (!go) return;
  if (auto* pa = go->get<PropAnim>()) pa->play(anim, loop);
}

// ---- The generator ----

void TurnOnGeneratorTrigger::start() {
  if (BardelNeon && !trig) BardelNeon->setActive(false);
}

void TurnOnGeneratorTrigger::BeginWork() {
  if (trig) return;  // a generator starts once
  trig = true;
  if (PlayerControl::s) PlayerControl::s->KickAction();
  if (auto* pa = GeneratorAnimator ? GeneratorAnimator->get<PropAnim>() : nullptr) pa->setBool("IsWork", true);
  if (BardelNeon) BardelNeon->setActive(true);
  SoundManager::PlaySound("GameSounds/engine start");
  invoke("EngineRuns", kEngineDelay, [this] {
    running = true;
    SoundManager::PlaySound("GameSounds/GeneratorLoop", true);
  });
}

bool TurnOnGeneratorTrigger::handleMessage(std::string_view name, const eng::MessageArg& arg) {
  if (name == "BeginWork") return BeginWork(), true;
  return Behaviour::handleMessage(name, arg);
}

// ---- The container ----

void L02Container::awake() { s = this; }

void L02Container::onDestroy() {
  // Another container may have taken s since, so only its current holder clears it.
  if (s == this) s.reset();
}

void L02Container::Open() {
  if (opened) return;
  opened = true;
  for (auto& door : anim)
    if (auto* pa = door ? door->get<PropAnim>() : nullptr) pa->setBool("open", true);
  if (oCenter) oCenter->setActive(false);
}

}  // namespace holdout
