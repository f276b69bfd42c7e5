#pragma once
// What the props that carry the survivor share: who counts as the survivor, how he boards and
// leaves a moving prop, and the one rule of every deck he rides.
#include "engine/core/object.hpp"
#include "game/player/kick_sound.hpp"

namespace eng {
class Collider2D;
}

namespace holdout {

class PlayerControl;

// A collider of the object tagged "Player" (the survivor's own body).
bool IsPlayerCollider(const eng::Collider2D& c);
// The survivor's controller, when he is in the level and alive as an object.
PlayerControl* Survivor();

// The survivor's transform (MyPosition) becomes a child of the prop while he rides it; the
// prop's carrier sets him down first if it goes away mid-ride.
void BoardProp(eng::GameObject& prop, eng::Transform* player);
// Clears his parent if he rides this prop (a prop never takes him off another one).
void LeaveProp(eng::GameObject& prop, eng::Transform* player);
bool RidesProp(const eng::GameObject& prop, const eng::Transform* player);

// A deck that carries the survivor through a trip (a lift moved by its animator, a trolley on a
// wire), as it stands this moment: the prop, the area that is its deck, and his transform.
// Every such deck keeps one rule. Only his own body leaving the area, once his feet are off the
// deck, ends his ride: his bullets, a zombie's arm, the ground the deck passes or one of his own
// sensors leaving must never set him down in mid-air nor send the deck back under him. While a
// trip runs, standing anywhere on the deck, he is carried again should anything else have set
// him down. Who counts as "his own" is the deck's to say (a layer, a tag), and so is what its
// trip does once his ride is over.
class RideDeck {
 public:
  static constexpr float kFeetSlack = 0.3f;  // his feet may sink a little into the deck's lower edge

  RideDeck(eng::GameObject& prop, const eng::Collider2D* area, eng::Transform* rider)
      : prop_(prop), area_(area), rider_(rider) {}

  // His feet (his transform's origin) within the deck's area.
  bool underHisFeet() const;
  // Whether a collider leaving the area ends the ride: his own, with his feet off the deck.
  bool endedBy(bool hisOwnCollider) const { return hisOwnCollider && !underHisFeet(); }
  // During a trip, on every step something stays in the area: his body standing in it (he is
  // on the ground) takes him aboard again if something else set him down.
  void keepAboard(const eng::Collider2D& stays, bool grounded) const;
  void board() const { BoardProp(prop_, rider_); }
  void setDown() const { LeaveProp(prop_, rider_); }
  bool carries() const { return RidesProp(prop_, rider_); }

 private:
  eng::GameObject& prop_;
  const eng::Collider2D* area_;
  eng::Transform* rider_;
};

// The argument of a ChangePlayerParent animation event: 1 or "Ended" ends the ride, anything
// else (0, "Started", none) starts it.
bool AnimStateArgIsEnded(const eng::MessageArg& arg);

}  // namespace holdout
