#pragma once
// The advertising start scene: hands the player's recorded consent to the advertising service
// (creating AdvertManager); the scene's GoToNextScene then goes on to "MainMenu".
#include "engine/core/object.hpp"

namespace holdout {

class BrevantDemo final : public eng::Behaviour {
  ENG_COMPONENT(BrevantDemo)
 public:
  static constexpr const char* kNextScene = "MainMenu";

  void start() override;
};

}  // namespace holdout
