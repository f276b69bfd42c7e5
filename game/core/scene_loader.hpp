#pragma once
// The loading overlay driver on the game manager's object: every switch between menu, camp and
// levels fills a bar in timed stages while the next scene loads in the background, and can hold
// at the end until a streamed level reports that its content is in place.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"

namespace holdout {

class SceneLoader final : public eng::Behaviour {
  ENG_COMPONENT(SceneLoader)
 public:
  int state = 0;  // 0 idle, 100, 1000, 2000, 3000, 3100
  float stage = 0;
  bool wait = false;
  bool waitComplete = false;
  std::string scene;
  eng::Ref<eng::GameObject> oLoader;
  std::shared_ptr<eng::AsyncOperation> load;
  // Shows the bar's fill and the label (wired by the scene to the overlay's image and text).
  std::function<void(float fill, const std::string& label)> show;
  // How long a streamed level may keep the overlay after its load finished.
  float streamTimeout = 10.f;

  // Why a scene cannot be entered (a level whose map cannot be built), empty when it can. Filled
  // by the parts that own such scenes.
  static inline std::function<std::string(const std::string& scene)> checkScene;
  static constexpr const char* kNoticeLevelUnreadable = "Notice_LevelUnreadable";

  void StartLoadLevel(const std::string& scene_, bool wait_);
  void LoadingComplete() { waitComplete = true; }
  void Refresh();
  std::string Label() const;

  void update() override;

 private:
  void grow();
  float waitedAfterLoad_ = 0;
};

}  // namespace holdout
