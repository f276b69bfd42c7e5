// The desk keyboard mapping lives apart from the controller: the input header and the
// animation headers cannot share one translation unit.
#include "engine/core/engine.hpp"
#include "engine/platform/input.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

void PlayerControl::ControlToEditor() {
  auto& in = eng::input();
  using K = eng::Key;
  if (in.keyDown(K::A) || in.keyDown(K::Left)) GoLeft = true;
  if (in.keyUp(K::A) || in.keyUp(K::Left)) GoLeft = false;
  if (in.keyDown(K::D) || in.keyDown(K::Right)) GoRight = true;
  if (in.keyUp(K::D) || in.keyUp(K::Right)) GoRight = false;
  if (in.keyDown(K::Space)) JumpMobile();
  if (in.keyHeld(K::E)) timeWaitSkip -= eng::time().delta();
  if (in.keyDown(K::R)) Reload();
  if (in.keyDown(K::F)) ChangeWeapon();
  for (auto& p : in.pointers())
    if (p.id == eng::kMousePointer && p.down) Shoot();
}

}  // namespace holdout
