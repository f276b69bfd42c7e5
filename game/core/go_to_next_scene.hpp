#pragma once
// The one-shot scene switch of the start-up screens. After a delay it loads a named scene,
// either at once or in the background; a background load shows its progress on the scene's own
// panel (a bar and "N %") or swaps the interface for a separate loading screen. LoadScene starts
// it when its scene begins, so a start-up screen needs no code of its own to move on.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"

namespace holdout {

class GoToNextScene final : public eng::Behaviour {
  ENG_COMPONENT(GoToNextScene)
 public:
  bool wait = false;       // hold the progress after the load is done until LoadingComplete
  float Time = 0;          // seconds before loading starts
  std::string SceneName;
  bool LoadAsync = false;  // in the background with progress, or directly
  bool isLoadScreen = false;
  eng::Ref<eng::GameObject> LoadPanel;
  eng::Ref<eng::Image> iBar;
  eng::Ref<eng::Label> LoadText;
  std::vector<eng::Ref<eng::GameObject>> LoadScreenObjects;
  eng::Ref<eng::GameObject> CanvasOff;
  int Persents = 0;

  void StartLoadLevel();
  void StartLoadLevel(const std::string& _level, bool wait_);
  void LoadingComplete() { wait = false; }

  // The running background load, if any (for the loading screen's own display and for tests).
  const std::shared_ptr<eng::AsyncOperation>& Load() const { return load_; }

 private:
  eng::Task StartScene();
  eng::Task LaunchLevel();
  std::shared_ptr<eng::AsyncOperation> load_;
};

class LoadScene final : public eng::Behaviour {
  ENG_COMPONENT(LoadScene)
 public:
  eng::Ref<GoToNextScene> NextScene;
  void start() override;
};

}  // namespace holdout
