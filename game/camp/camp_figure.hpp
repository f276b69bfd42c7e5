#pragma once
// The survivor figures of the camp windows: the survivor's own rig, skin and animator, as in a
// level, drawn inside a panel. The weapon goes into one of the rig's two hand slots
// ("shoutgun" for a main weapon, "weapon" for a pistol) and the animator's "WeaponCB" and
// "Change" (the weapon pose code) pick how it is held; the idle cycle keeps it breathing.
#include <string>

#include "engine/core/object.hpp"
#include "engine/render/draw_types.hpp"

namespace eng {
class Animator;
class SkeletonRenderer;
class World;
}  // namespace eng

namespace holdout {

class ChangeWeaponInMesh;

class CampFigure final : public eng::Behaviour {
  ENG_COMPONENT(CampFigure)
 public:
  static constexpr const char* kMainSlot = "shoutgun";
  static constexpr const char* kPistolSlot = "weapon";

  int heroIndex = 0;
  float height = 230;     // reference pixels from the soles to the top of the head
  bool weaponCB = false;  // what was last given to the animator's "WeaponCB"
  float change = 0;       // and to its "Change"
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::SkeletonRenderer> rig;
  eng::Ref<ChangeWeaponInMesh> hands;

  // Removes whatever the hands held and puts the picture into the named slot.
  void PutWeapon(const std::string& slot, const eng::Sprite& sprite);
  void RemoveWeapon();
  // What the named slot holds ("" when empty), for the dump and tests.
  std::string SlotSprite(const std::string& slot) const;
  void SetBool(const std::string& name, bool v);
  void SetFloat(const std::string& name, float v);

  // What the figure shows, for the dump and tests (which cannot see the animation headers).
  bool ready() const;
  std::string rigPath() const;
  std::string skinName() const;
  std::string stateName() const;  // the animator's state
  float animFloat(const std::string& name) const;
  bool animBool(const std::string& name) const;
  float boneRotation(const std::string& bone) const;  // degrees, in its parent
  eng::Vec2 bonePosition(const std::string& bone) const;  // skeleton units, from the soles
  bool drawnByWorld() const;
  // The rectangle the panel draws the figure in, in pixels from the figure's soles.
  eng::Rect drawnBounds() const;

  void remapRefs(const eng::CloneMap& map) override;

 private:
  void emptyHanded(bool on);
  std::string mainHeld_, pistolHeld_;
};

// A figure of survivor heroIndex under parent (interface), standing on its feet at the
// parent's centre bottom, about `height` reference pixels tall, posed at once.
eng::GameObject& BuildCampFigure(eng::World& w, eng::GameObject& parent, int heroIndex, float height = 230);

}  // namespace holdout
