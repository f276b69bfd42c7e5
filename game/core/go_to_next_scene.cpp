#include "game/core/go_to_next_scene.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace holdout {

void GoToNextScene::StartLoadLevel() {
  // A switch already under way cannot be called back; a second one would only tear the new
  // scene down half-built.
  if (load_ && !load_->isDone()) {
    eng::log::warn("Scene load of \"" + SceneName + "\" ignored: \"" + load_->scene() + "\" is already loading");
    return;
  }
  stopRoutine("StartScene");
  stopRoutine("LaunchLevel");
  startRoutine("StartScene", StartScene());
}

void GoToNextScene::StartLoadLevel(const std::string& _level, bool wait_) {
  if (load_ && !load_->isDone()) {
    StartLoadLevel();
    return;
  }
  SceneName = _level;
  StartLoadLevel();
  wait = wait_;
}

eng::Task GoToNextScene::StartScene() {
  co_await eng::Seconds{Time};
  if (LoadAsync) {
    if (!isLoadScreen && LoadPanel) LoadPanel->setActive(true);
    startRoutine("LaunchLevel", LaunchLevel());
  } else {
    eng::scenes().load(SceneName);
  }
}

eng::Task GoToNextScene::LaunchLevel() {
  auto load = eng::scenes().loadAsync(SceneName);
  if (!load) {
    // Nothing will arrive: a bar left on screen would promise a scene that never comes.
    eng::log::error("Scene \"" + SceneName + "\" could not be loaded; staying here");
    if (LoadPanel) LoadPanel->setActive(false);
    co_return;
  }
  load_ = load;
  if (isLoadScreen) {
    for (auto& o : LoadScreenObjects)
      if (o) o->setActive(true);
    if (CanvasOff) CanvasOff->setActive(false);
    co_return;
  }
  for (;;) {
    if (load->isDone() && !wait) {
      isLoadScreen = true;
      if (LoadPanel) LoadPanel->setActive(false);
      co_return;
    }
    const float progress = load->progress();
    if (iBar) iBar->fillAmount = progress;
    Persents = int(std::lround(progress * 100.f));
    if (LoadText) LoadText->setText(std::to_string(Persents) + " %");
    co_await eng::NextFrame{};
  }
}

void LoadScene::start() {
  if (NextScene) NextScene->StartLoadLevel();
}

}  // namespace holdout
