#pragma once
// Localised scene labels.
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/label.hpp"

namespace holdout {

// Fills the label on its object from a key and gives it the language's font, now and after
// every language change while enabled. An ID of "" or "OnlyFont" leaves the text alone.
class LocalizationComponent final : public eng::Behaviour {
  ENG_COMPONENT(LocalizationComponent)
 public:
  static inline const char* kOnlyFont = "OnlyFont";

  std::string ID;
  eng::Ref<eng::Label> text;
  // The font the label was designed with; remembered at the first update so that every later
  // language starts from it rather than from the previous language's font.
  std::string defaultFontName;

  LocalizationComponent() = default;
  // Adding a component to an active object wakes it at once, so the key is given here:
  // go.add<LocalizationComponent>("Play").
  explicit LocalizationComponent(std::string id) : ID(std::move(id)) {}
  LocalizationComponent(const LocalizationComponent& o) : Behaviour(o), ID(o.ID), defaultFontName(o.defaultFontName) {}

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void UpdateLocalization();

 private:
  void unsubscribe();
  eng::ListenerId listener_ = 0;
};

}  // namespace holdout
