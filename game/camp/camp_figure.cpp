#include "game/camp/camp_figure.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/camp/camp_style.hpp"

namespace holdout {

void CampFigure::PutWeapon(const std::string& slot, const eng::Sprite& sprite) {
  RemoveWeapon();
  eng::Image* img = slot == kMainSlot ? mainSlot.get() : slot == kPistolSlot ? pistolSlot.get() : nullptr;
  if (!img) return;
  img->sprite = sprite;
  img->enabled = sprite.valid();
  img->setNativeSize();
  hold(img->enabled);
}

namespace {
constexpr float kHoldUpper = 75, kHoldFore = 15;
constexpr float kRestUpper = 8, kRestFore = 6;
void turn(const eng::Ref<eng::GameObject>& go, float deg) {
  if (go) go->transform().setLocalEulerAngles({0, 0, deg});
}
}  // namespace

void CampFigure::hold(bool on) {
  turn(nearUpper, on ? kHoldUpper : kRestUpper);
  turn(nearFore, on ? kHoldFore : kRestFore);
  turn(farUpper, on ? kHoldUpper - 5 : -kRestUpper);
  turn(farFore, on ? kHoldFore + 5 : kRestFore);
  // The gun stays level with the ground whatever the arm's angle.
  for (eng::Image* img : {mainSlot.get(), pistolSlot.get()})
    if (img) img->gameObject().transform().setLocalEulerAngles({0, 0, on ? -(kHoldUpper + kHoldFore) : 0});
}

void CampFigure::RemoveWeapon() {
  for (eng::Image* img : {mainSlot.get(), pistolSlot.get()}) {
    if (!img) continue;
    img->sprite = {};
    img->enabled = false;
  }
  hold(false);
}

std::string CampFigure::SlotSprite(const std::string& slot) const {
  eng::Image* img = slot == kMainSlot ? mainSlot.get() : slot == kPistolSlot ? pistolSlot.get() : nullptr;
  return img && img->enabled ? img->sprite.name : std::string();
}

void CampFigure::SetBool(const std::string& name, bool v) {
  if (name == "WeaponCB") weaponCB = v;
}

void CampFigure::SetFloat(const std::string& name, float v) {
  if (name == "Change") change = v;
}

void CampFigure::update() {
  // Breathing: the upper body rises and falls a pixel or two.
  phase_ += eng::time().delta() * 2.2f;
  if (phase_ > 6.2831853f) phase_ -= 6.2831853f;
  if (body) {
    auto p = body->transform().localPosition();
    p.y = 1.2f * std::sin(phase_);
    body->transform().setLocalPosition(p);
  }
}

void CampFigure::remapRefs(const eng::CloneMap& map) {
  map.remap(mainSlot);
  map.remap(pistolSlot);
  map.remap(body);
  map.remap(nearUpper);
  map.remap(nearFore);
  map.remap(farUpper);
  map.remap(farFore);
}

namespace {

// One drawn part: the sprite's pivot lands on `joint` (parent pixels from the parent's pivot),
// turned by `angle` degrees about it.
eng::GameObject& part(eng::World& w, eng::GameObject& parent, const std::string& name, const std::string& sprite,
                      eng::Vec2 joint, float angle = 0, eng::Color tint = eng::Color::white()) {
  auto& go = w.create(name, &parent);
  eng::Sprite s = camp::LoadSprite(sprite);
  eng::Vec2 size = s.valid() ? s.pixelSize : eng::Vec2{12, 20};
  eng::Vec2 anchor{0.5f, 0.5f};
  if (auto* pr = parent.get<eng::RectTransform>()) anchor = pr->pivot();
  go.add<eng::RectTransform>().place(anchor, s.valid() ? s.pivot : eng::Vec2{0.5f, 1}, joint, size);
  if (angle != 0) go.transform().setLocalEulerAngles({0, 0, angle});
  auto& img = go.add<eng::Image>();
  img.sprite = s;
  img.color = tint;
  img.raycastTarget = false;
  return go;
}

eng::GameObject& arm(eng::World& w, eng::GameObject& parent, const std::string& skin, const std::string& name,
                     eng::Vec2 shoulder, float upper, float lower, eng::Color tint, eng::Image** weaponSlots) {
  auto& ua = part(w, parent, name + "UpperArm", skin + "/upper_arm", shoulder, upper, tint);
  auto& fa = part(w, ua, "Forearm", skin + "/forearm", {0, -21}, lower, tint);
  if (weaponSlots) {
    // Held at the wrist, level with the ground whatever the arm's angle; the grip goes over it.
    for (const char* slot : {CampFigure::kMainSlot, CampFigure::kPistolSlot}) {
      auto& wgo = w.create(slot, &fa);
      wgo.add<eng::RectTransform>().place(fa.get<eng::RectTransform>()->pivot(), {0.3f, 0.5f}, {0, -24}, {40, 14});
      auto& img = wgo.add<eng::Image>();
      img.raycastTarget = false;
      img.enabled = false;
      *weaponSlots++ = &img;
    }
  }
  part(w, fa, "Hand", skin + (weaponSlots ? "/grip" : "/fist"), {0, -19}, 0, tint);
  return ua;
}

}  // namespace

eng::GameObject& BuildCampFigure(eng::World& w, eng::GameObject& parent, int heroIndex, float height) {
  auto& root = w.create("Figure", &parent);
  root.add<eng::RectTransform>().place({0.5f, 0}, {0.5f, 0}, {0, 0}, {height * 0.6f, height});
  auto& fig = root.add<CampFigure>();
  fig.heroIndex = heroIndex;
  fig.height = height;
  const std::string skin = "characters/survivor" + std::to_string(heroIndex);
  const float scale = height / 118.f;

  // The skeleton's origin is the point between the feet; parts hang from joints in pixels of
  // the drawings (hip 57, waist 65, shoulder 91 above the ground).
  auto& sk = w.create("Skeleton", &root);
  sk.add<eng::RectTransform>().place({0.5f, 0}, {0.5f, 0}, {0, 0}, {1, 1});
  sk.transform().setLocalScale({scale, scale, 1});
  const eng::Color far{0.72f, 0.72f, 0.72f, 1};

  // The lower body stays put; the upper body breathes.
  auto& lower = w.create("Lower", &sk);
  lower.add<eng::RectTransform>().place({0.5f, 0}, {0.5f, 0}, {0, 0}, {1, 1});
  auto& upperGo = w.create("Upper", &sk);
  upperGo.add<eng::RectTransform>().place({0.5f, 0}, {0.5f, 0}, {0, 0}, {1, 1});

  auto leg = [&](const std::string& name, float dx, eng::Color tint) {
    auto& th = part(w, lower, name + "Thigh", skin + "/thigh", {dx, 57}, 0, tint);
    auto& sh = part(w, th, "Shin", skin + "/shin", {0, -26}, 0, tint);
    part(w, sh, "Foot", skin + "/foot", {0, -24}, 0, tint);
  };

  eng::Image* slots[2] = {nullptr, nullptr};
  auto& farArm = arm(w, upperGo, skin, "Far", {-3, 91}, 0, 0, far, nullptr);
  leg("Far", -3, far);
  part(w, lower, "Pelvis", skin + "/pelvis", {0, 57});
  leg("Near", 3, eng::Color::white());
  part(w, upperGo, "Torso", skin + "/torso", {0, 65});
  part(w, upperGo, "Head", skin + "/head", {1, 96});
  auto& nearArm = arm(w, upperGo, skin, "Near", {3, 91}, 0, 0, eng::Color::white(), slots);
  fig.mainSlot = slots[0];
  fig.pistolSlot = slots[1];
  fig.body = &upperGo;
  fig.nearUpper = &nearArm;
  fig.nearFore = nearArm.findChild("Forearm");
  fig.farUpper = &farArm;
  fig.farFore = farArm.findChild("Forearm");
  fig.RemoveWeapon();
  return root;
}

}  // namespace holdout
