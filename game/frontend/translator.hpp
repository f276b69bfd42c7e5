#pragma once
// A few menu labels translated by their English text, in the column Costs::langIndex picks
// (1 English, 2 Russian). They translate once and do not follow later language changes.
#include <array>
#include <string>

#include "engine/core/object.hpp"
#include "engine/ui/label.hpp"

namespace holdout {

class Translator {
 public:
  static constexpr int kRows = 6;
  static const std::array<std::array<const char*, 3>, kRows> labels;

  // The text in the current column; unchanged when no row has it as key or the index names
  // no column (a system language other than English or Russian).
  static std::string Translate(const std::string& text);
  static void TranslateText(eng::Label& label);
};

// On a UI root: translates every label of its object and all descendants before the first frame.
class TransMgr final : public eng::Behaviour {
  ENG_COMPONENT(TransMgr)
 public:
  int di = 0;  // objects visited
  void start() override;
};

// On a label: translates it before the first frame.
class TransText final : public eng::Behaviour {
  ENG_COMPONENT(TransText)
 public:
  void start() override;
};

}  // namespace holdout
