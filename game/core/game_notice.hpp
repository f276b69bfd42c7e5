#pragma once
// A short message to the player over every scene (camp, menu and levels alike): what went wrong
// that the player must know about, such as a save that did not reach the disk. It lives on the
// game manager's persistent object; without one (tests, tools) a notice only goes to the log.
#include <functional>
#include <string>

#include "engine/core/object.hpp"

namespace holdout {

class GameNotice final : public eng::Behaviour {
  ENG_COMPONENT(GameNotice)
 public:
  static inline eng::Ref<GameNotice> s;
  static constexpr float kSeconds = 6.f;

  // Shows the text of a key for kSeconds of real time (the pause menu does not hold it).
  static void Post(const std::string& key);

  // Wired by the scene: shows the key's text (an empty key hides it).
  std::function<void(const std::string& key)> show;
  std::string key;  // what is shown now, "" when nothing
  float left = 0;

  void awake() override;
  void onDestroy() override;
  void update() override;
};

}  // namespace holdout
