#pragma once
// Shifts the draw order of a character's figures (its skeletons: body with the gun in hand,
// blood splashes) as one group, so a level can put the whole character behind or in front of
// scenery while the parts keep their relative order. Plain sprites (bullets resting in their
// pools, muzzle flashes) keep their own order.
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class RendererComponent;
}

namespace holdout {

class ChangeWeaponInMesh;

struct Renderers {
  eng::Ref<eng::RendererComponent> rends;
  int defaultOrder = 0;  // its order in layer when collected
};

class SortingLayerChangerHelper final : public eng::Behaviour {
  ENG_COMPONENT(SortingLayerChangerHelper)
 public:
  std::vector<Renderers> rends;
  eng::Ref<ChangeWeaponInMesh> changeWeapon;

  SortingLayerChangerHelper() = default;
  SortingLayerChangerHelper(const SortingLayerChangerHelper& o);

  // Collects every skeleton of this object and its children (inactive ones too) with its
  // current order; a null weapon keeps no weapon reference.
  void Init(ChangeWeaponInMesh* _changeWeapon);
  // Moves the group so the first collected renderer lands on newOrder (relative to where the
  // group is now: two calls without a reset add up).
  void ChangeRendOrder(int newOrder);
  void ResetRendOrder();

  void remapRefs(const eng::CloneMap& map) override;

 private:
  void refreshWeapon();
};

}  // namespace holdout
