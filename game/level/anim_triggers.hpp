#pragma once
// Areas a level designer places to start an animation or a sound when the survivor reaches
// them, and two self-running decorations: dust puffs drifting over a floor and a staggered
// flurry of paper.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {

class PlayerControl;
class RideDeck;

// Fires an animator parameter of a prop when the survivor comes in (on the ground), with an
// optional kick and sound; a ride (a lift platform, a cable car) parents the survivor to it
// between the animation's Started and Ended events.
class SimpleAnimationTrigger final : public eng::Behaviour {
  ENG_COMPONENT(SimpleAnimationTrigger)
 public:
  enum class ParameterType { Boolean = 0, Trigger = 1 };
  enum class AnimStateTypes { Started = 0, Ended = 1 };
  eng::Ref<eng::GameObject> animator;  // the prop's PropAnim
  ParameterType paramType = ParameterType::Trigger;
  std::string paramName;
  bool isOnetime = false;
  bool isKick = false;
  bool isSound = false;
  std::string soundName = "GameSounds/snowplow";
  bool isLoop = false;
  float soundPitch = 1.7f;
  eng::Ref<PlayerControl> plCntrl;
  eng::Ref<eng::GameObject> playerTransf;
  bool isRan = false;
  eng::Ref<eng::GameObject> initPlayerParent;
  bool riding = false;
  bool isRide = false;  // a prop that carries him: it waits for him to stand in its area

  void start() override;
  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerStay(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
  void onDisable() override;
  void onDestroy() override;
  void ChangePlayerParent(AnimStateTypes animState);
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  eng::Task Act(eng::Ref<eng::GameObject> root);
  void dropRider();
  RideDeck deck();
};

// Plays a skeletal animation of a prop when the survivor first comes in, fading named parts.
class SkeletalAnimationTriggerComponent final : public eng::Behaviour {
  ENG_COMPONENT(SkeletalAnimationTriggerComponent)
 public:
  std::string animationName;
  bool loop = false;
  bool isKick = true;
  eng::Ref<eng::GameObject> anim;
  std::string soundPath;
  float soundPitch = 1;
  bool isRan = false;
  bool isDontWaitBeforeHitGround = false;
  std::vector<std::string> slots;  // child parts that fade out over 1 s
  float fade = 1;

  void onTriggerEnter(eng::Collider2D& other) override;

 private:
  eng::Task Act();
  void startAnimation();
};

// Plays a sound when something with the activation tag comes in.
class SoundTrigger final : public eng::Behaviour {
  ENG_COMPONENT(SoundTrigger)
 public:
  std::string activationTag = "Player";
  bool isOneshot = false;
  bool isLoop = false;
  std::string audioClipLocation;
  bool cutoutWhenExitTrigger = false;
  bool isBeenActivated = false;
  SMSoundPtr sound;

  void onTriggerEnter(eng::Collider2D& other) override;
  void onTriggerExit(eng::Collider2D& other) override;
};

// A dust puff that hovers over a floor and now and then drifts and puffs again.
class DustEffectControl final : public eng::Behaviour {
  ENG_COMPONENT(DustEffectControl)
 public:
  std::string animation = "puff";
  eng::Ref<eng::GameObject> skeletonAnimation;
  eng::Ref<eng::GameObject> FloorTrans;
  eng::Vec3 FloorPos{};
  float time = 0, randomYCoef = 0, randomXCoef = 0;
  int puffs = 0;

  void start() override;
  void update() override;

 private:
  eng::Task Drift();
  void draw(float xRange);
};

// Three paper flurries started one after another.
class PaperParticleEffect final : public eng::Behaviour {
  ENG_COMPONENT(PaperParticleEffect)
 public:
  std::vector<eng::Ref<eng::GameObject>> Particles;
  void start() override;
};

}  // namespace holdout
