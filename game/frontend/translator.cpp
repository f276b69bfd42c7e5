/*
 * Swaps label texts by exact, case-sensitive match against the first column of a small table. Both
 * components go through Translator::TranslateText, one for a whole object tree and one for a
 * single label.
 */
#include "game/frontend/translator.hpp"

#include "game/core/costs.hpp"

namespace holdout {

const std::array<std::array<const char*, 3>, Translator::kRows> Translator::labels = {{
    {"Music", "Music", "Музыка"},
    {"Sound", "Sound", "Звуки"},
    {"Authors", "Authors", "Разработчики"},
    {"BACK TO MENU", "BACK TO MENU", "Назад"},
    {"New History", "New History", "Новая игра"},
    {"Survival mode", "Survival mode", "Выживание"},
}};

std::string Translator::Translate(const std::string& text) {
  int column = Costs::langIndex;
  // Column 0 is the key, so only 1 and 2 are valid: "Sound" gives "Звуки" for 2.
  if (column < 1 || column > 2) return text;
  for (const auto& row : labels)
    if (text == row[0]) return row[std::size_t(column)];
  return text;
}

void Translator::TranslateText(eng::Label& label) { label.setText(Translate(label.text)); }

void TransMgr::start() {
  // Reset so a repeated start does not add to the old count.
  di = 0;
  gameObject().walk([this](eng::GameObject& g) {
    ++di;
    for (auto* label : g.getAll<eng::Label>()) Translator::TranslateText(*label);
  });
}

void TransText::start() {
  if (auto* label = gameObject().get<eng::Label>()) Translator::TranslateText(*label);
}

}  // namespace holdout
