#pragma once
// The advertising start scene: hands the player's recorded consent to the advertising service
// (creating AdvertManager) and goes on to "MainMenu" in the background with a progress bar.
#include <memory>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"

namespace holdout {

class BrevantDemo final : public eng::Behaviour {
  ENG_COMPONENT(BrevantDemo)
 public:
  static constexpr const char* kNextScene = "MainMenu";

  eng::Ref<eng::Image> bar;     // filled image
  eng::Ref<eng::Label> label;   // the percentage

  void start() override;
  void update() override;

 private:
  std::shared_ptr<eng::AsyncOperation> load_;
};

}  // namespace holdout
