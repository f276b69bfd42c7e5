#pragma once
// Fonts by language code, for screens that pick a font per language without a language pack.
#include <string>
#include <vector>

#include "game/frontend/localization_manager.hpp"

namespace holdout {

class FontManager {
 public:
  struct Fonts {
    std::string ID;  // language code
    FontRef font;
  };
  std::vector<Fonts> fonts;

  // The font of the first entry for the code, or empty when there is none.
  FontRef GetFont(const std::string& langCode) const {
    for (const auto& f : fonts)
      if (f.ID == langCode) return f.font;
    return {};
  }
};

}  // namespace holdout
