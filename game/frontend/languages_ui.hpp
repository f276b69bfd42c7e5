#pragma once
// The language button: each press switches to the next installed language, cyclically.
#include <string_view>

#include "engine/core/object.hpp"

namespace holdout {

class LanguagesUI final : public eng::Behaviour {
  ENG_COMPONENT(LanguagesUI)
 public:
  void OnLangClicked();
  bool handleMessage(std::string_view name, const eng::MessageArg& arg) override;
};

}  // namespace holdout
