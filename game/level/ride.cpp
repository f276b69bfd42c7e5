/*
 * Gathers the boarding rules that moving props share. BoardProp, LeaveProp and RidesProp go
 * through the prop's Carrier, and RideDeck adds the test of where his feet are. With a null player
 * they do nothing or answer false.
 */
#include "game/level/ride.hpp"

#include "engine/physics/carrier.hpp"
#include "engine/physics/collider.hpp"
#include "game/player/player_control.hpp"

namespace holdout {

bool IsPlayerCollider(const eng::Collider2D& c) { return c.gameObject().compareTag("Player"); }

PlayerControl* Survivor() { return PlayerControl::s.get(); }

void BoardProp(eng::GameObject& prop, eng::Transform* player) {
  if (player) eng::Carrier::on(prop).board(player->gameObject());
}

void LeaveProp(eng::GameObject& prop, eng::Transform* player) {
  if (!player) return;
  if (auto* c = prop.get<eng::Carrier>()) c->release(player->gameObject());
}

bool RidesProp(const eng::GameObject& prop, const eng::Transform* player) {
  if (!player) return false;
  auto* c = prop.get<eng::Carrier>();
  return c && c->carries(player->gameObject());
}

bool RideDeck::underHisFeet() const {
  if (!rider_ || !area_) return false;
  const auto b = area_->bounds();
  const eng::Vec2 at = rider_->position().xy();
  // Only the lower edge is widened: for an area from y 2 to 4, feet at 1.8 are on the deck, at 1.6
  // or 4.1 they are not.
  return at.x >= b.min.x && at.x <= b.max.x && at.y >= b.min.y - kFeetSlack && at.y <= b.max.y;
}

void RideDeck::keepAboard(const eng::Collider2D& stays, bool grounded) const {
  if (IsPlayerCollider(stays) && grounded && !carries()) board();
}

// The match is exact: 2 or "ended" reads as a start.
bool AnimStateArgIsEnded(const eng::MessageArg& arg) {
  if (const int* v = std::get_if<int>(&arg)) return *v == 1;
  if (const std::string* v = std::get_if<std::string>(&arg)) return *v == "Ended" || *v == "1";
  if (const float* v = std::get_if<float>(&arg)) return *v == 1;
  return false;
}

}  // namespace holdout
