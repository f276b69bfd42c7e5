#pragma once
// The reload on the weapon panel: a bar along the panel's foot fills over the weapon's reload
// time (the HUD dims the weapon's picture meanwhile), so a reload is seen and not only heard.
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"

namespace holdout {

class ReloadGauge final : public eng::Behaviour {
  ENG_COMPONENT(ReloadGauge)
 public:
  // Set up by the HUD: the filled bar (its frame is shown with it).
  eng::Ref<eng::Image> fill;
  eng::Ref<eng::GameObject> bar;

  // 0..1 of the reload done; 0 when none runs.
  float progress() const { return progress_; }

  void update() override;

 private:
  float progress_ = 0;
  float elapsed_ = 0;
  bool running_ = false;
};

}  // namespace holdout
