#pragma once
// The survivor figures of the camp windows: one per survivor, with two weapon slots in its
// hands ("shoutgun" for a main weapon, "weapon" for a pistol) and the animator values the
// pose follows ("WeaponCB" and "Change", the weapon pose code).
#include <map>
#include <string>

#include "engine/core/object.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {
class Image;
class World;
}  // namespace eng

namespace holdout {

class CampFigure final : public eng::Behaviour {
  ENG_COMPONENT(CampFigure)
 public:
  static constexpr const char* kMainSlot = "shoutgun";
  static constexpr const char* kPistolSlot = "weapon";

  int heroIndex = 0;
  float height = 230;     // reference pixels from the soles to the top of the head
  bool weaponCB = false;  // the animator bool "WeaponCB"
  float change = 0;       // the animator float "Change"
  eng::Ref<eng::Image> mainSlot, pistolSlot;
  // The arms: relaxed by the sides with empty hands, raised to hold a weapon.
  eng::Ref<eng::GameObject> nearUpper, nearFore, farUpper, farFore;
  // The upper body, which breathes while the legs stay put.
  eng::Ref<eng::GameObject> body;

  // Removes whatever the hands held and puts the picture into the named slot.
  void PutWeapon(const std::string& slot, const eng::Sprite& sprite);
  void RemoveWeapon();
  // What the named slot holds ("" when empty), for the dump and tests.
  std::string SlotSprite(const std::string& slot) const;
  void SetBool(const std::string& name, bool v);
  void SetFloat(const std::string& name, float v);

  void update() override;
  void remapRefs(const eng::CloneMap& map) override;

 private:
  void hold(bool on);
  float phase_ = 0;
};

// A figure of survivor heroIndex under parent (interface), standing on its feet at the
// parent's centre bottom, about `height` reference pixels tall.
eng::GameObject& BuildCampFigure(eng::World& w, eng::GameObject& parent, int heroIndex, float height = 230);

}  // namespace holdout
