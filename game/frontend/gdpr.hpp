#pragma once
// The advertising consent question: yes or no is recorded once ("result_gdpr" 1, and
// "result_gdpr_sdk" 1 for yes, 0 for no); the policy button opens the advertising provider's
// privacy page; close goes on to "BrevantDemo" whether or not an answer was given, and an
// unanswered question means no consent and is asked again at the next start.
#include <string>

#include "engine/core/object.hpp"
#include "engine/ui/label.hpp"

namespace holdout {

class GDPR final : public eng::Behaviour {
  ENG_COMPONENT(GDPR)
 public:
  // The page is headed with the game's name, the same in every language.
  static constexpr const char* kPrefix = "Holdout";

  eng::Ref<eng::GameObject> mainPanel;
  eng::Ref<eng::Label> mainText;
  std::string mainString;
  // Shown once an answer is in, with the way on.
  eng::Ref<eng::GameObject> answeredPanel;
  std::string privacyPolicyUrl;  // a setting (data/services.json)

  void start() override;
  void onYesClick();
  void onNoClick();
  void onPLClick();
  void onCloseClick();
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;

 private:
  void answer(int consent);
};

}  // namespace holdout
