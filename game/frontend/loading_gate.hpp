#pragma once
// The first behaviour of every start: the advertising consent question is asked once, so a
// recorded answer ("result_gdpr" not 0) goes straight on to "BrevantDemo", otherwise to "GDPR".
#include <string>

#include "engine/core/object.hpp"

namespace holdout {

class loading final : public eng::Behaviour {
  ENG_COMPONENT(loading)
 public:
  static constexpr const char* kConsentScene = "GDPR";
  static constexpr const char* kAdvertStartScene = "BrevantDemo";

  // Where the gate sends the player with the store as it is now.
  static std::string NextScene();
  void start() override;
};

}  // namespace holdout
