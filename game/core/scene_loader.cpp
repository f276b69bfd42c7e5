#include "game/core/scene_loader.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/core/game_notice.hpp"

namespace holdout {

void SceneLoader::StartLoadLevel(const std::string& scene_, bool wait_) {
  // Once the background load has begun the switch is under way; a second one would tear the
  // new scene down again half-built.
  if (load && !load->isDone()) {
    eng::log::warn("Scene load of \"" + scene_ + "\" ignored: \"" + scene + "\" is already loading");
    return;
  }
  wait = wait_;
  waitComplete = false;
  scene = scene_;
  state = 100;
  stage = 0;
  load.reset();
  waitedAfterLoad_ = 0;
  if (oLoader) oLoader->setActive(true);
  Refresh();
}

std::string SceneLoader::Label() const {
  int pct = std::clamp(int(stage * 100.f), 0, 100);
  return std::to_string(pct) + "%";
}

void SceneLoader::Refresh() {
  if (show) show(stage, Label());
}

void SceneLoader::grow() {
  stage += eng::time().delta() * 0.5f;
  Refresh();
}

void SceneLoader::update() {
  const float dt = eng::time().delta();
  switch (state) {
    case 100:
      grow();
      if (stage >= 0.15f) {
        // A level that cannot be built is not entered: the player stays where they were.
        if (const std::string why = checkScene ? checkScene(scene) : std::string(); !why.empty()) {
          eng::log::error("Scene \"" + scene + "\" not entered: " + why);
          GameNotice::Post(kNoticeLevelUnreadable);
          if (oLoader) oLoader->setActive(false);
          state = 0;
          break;
        }
        load = eng::scenes().loadAsync(scene);
        if (!load) {
          // Nothing will ever arrive: take the overlay away rather than cover the game for good.
          eng::log::error("Loading overlay closed: scene \"" + scene + "\" could not be loaded");
          if (oLoader) oLoader->setActive(false);
          state = 0;
          break;
        }
        state = 1000;
      }
      break;
    case 1000:
      grow();
      if (stage >= 0.5f) state = 2000;
      break;
    case 2000: {
      stage += (0.9f - stage) * dt;
      Refresh();
      const bool loadDone = !load || load->isDone();
      if (wait) {
        if (waitComplete) {
          state = 3000;
        } else if (loadDone) {
          waitedAfterLoad_ += eng::time().unscaledDelta();
          if (waitedAfterLoad_ >= streamTimeout) {
            eng::log::error("Streamed level \"" + scene + "\" never reported its content ready; loading overlay closed");
            state = 3000;
          }
        }
      } else if (loadDone) {
        state = 3000;
      }
      break;
    }
    case 3000:
      stage += dt * 0.5f;
      if (stage >= 1.f) {
        stage = 1.f;
        state = 3100;
      }
      Refresh();
      break;
    case 3100:
      if (oLoader) oLoader->setActive(false);
      state = 0;
      break;
    default: break;
  }
}

}  // namespace holdout
