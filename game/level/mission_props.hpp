#pragma once
// The props the story missions drive: the generator of the first street, the supply container
// of the second level, and the small keyframe player every scripted prop moves by.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace holdout {

// One named motion of a prop part: over `length` seconds the part (a child path, "" for the
// object itself) moves by `offset`, turns by `turn` degrees and fades to `alpha`.
struct PropMove {
  std::string name;
  std::string part;
  float length = 0.5f;
  eng::Vec2 offset{};
  float turn = 0;
  float alpha = 1;
  bool loop = false;  // a loop swings out and back (a shaking engine, a shining wheel)
};

// Plays a prop's motions by name, the way an animator or a skeleton would: "PlayAnimation"
// runs one, an animator bool runs its motion forward when set and back when cleared, a
// trigger runs it forward. `timeScale` 0 holds a motion where it is (a pipe waiting to burst).
class PropAnim final : public eng::Behaviour {
  ENG_COMPONENT(PropAnim)
 public:
  std::vector<PropMove> moves;
  float timeScale = 1;

  void play(const std::string& name, bool loop = false);
  void setBool(const std::string& name, bool on);
  void setTrigger(const std::string& name) { setBool(name, true); }
  bool getBool(const std::string& name) const;
  float duration(const std::string& name) const;
  // The motion last asked for and how far it has run (0..1), for tests and the dump.
  const std::string& current() const { return current_; }
  float progress() const;

  void update() override;
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  struct Pose {
    eng::Ref<eng::GameObject> go;
    eng::Vec3 position;
    float angle = 0;
  };
  const PropMove* find(const std::string& name) const;
  Pose& pose(const std::string& part);
  void apply(const PropMove& m, float f);
  std::vector<Pose> poses_;
  std::vector<std::string> bools_;
  std::string current_;
  float t_ = 0;
  int dir_ = 0;  // +1 forward, -1 back, 0 still
  bool loop_ = false;
};

// Sends an animation request to a prop if it has one; props without motions ignore it.
void playOn(eng::GameObject* go, const std::string& anim, bool loop = false);

// The generator of the first mission: started by the mission, it shakes, its sign lights up
// and its engine runs.
class TurnOnGeneratorTrigger final : public eng::Behaviour {
  ENG_COMPONENT(TurnOnGeneratorTrigger)
 public:
  static constexpr float kEngineDelay = 1.4f;
  eng::Ref<eng::GameObject> GeneratorAnimator;  // its PropAnim takes the bool "IsWork"
  eng::Ref<eng::GameObject> BardelNeon;
  bool trig = false;
  bool running = false;  // the engine's own sound plays

  void start() override;
  void BeginWork();
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

// The second level's supply container: two doors that swing open and the centre lock.
class L02Container final : public eng::Behaviour {
  ENG_COMPONENT(L02Container)
 public:
  static inline eng::Ref<L02Container> s;
  std::vector<eng::Ref<eng::GameObject>> anim;  // the two doors
  eng::Ref<eng::GameObject> oCenter;
  bool ready = false;
  bool opened = false;

  void awake() override;
  void onDestroy() override;
  void BeReadyToOpen() { ready = true; }
  void Open();
};

}  // namespace holdout
