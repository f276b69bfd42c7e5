#pragma once
// Text labels: UTF-8 text in a named font, laid out in the object's rectangle with
// alignment, wrapping and best fit.
#include <string>

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

class Label final : public Graphic {
  ENG_COMPONENT(Label)
 public:
  // Labels let touches through unless asked, so text over a button does not steal its hits.
  Label() { raycastTarget = false; }

  std::string text;
  std::string font = FontLibrary::kDefaultName;
  FontStyle style = FontStyle::Normal;
  int fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool bestFit = false;
  int minSize = 2, maxSize = 40;
  float lineSpacing = 1;

  Label& setText(std::string t) {
    text = std::move(t);
    return *this;
  }
  Label& setBestFit(int min, int max) {
    bestFit = true;
    minSize = min;
    maxSize = max;
    return *this;
  }

  // The layout in the given local rectangle; kept until something it depends on changes,
  // and valid until the next call.
  const TextLayout& layout(const Rect& rect, const UiContext& ctx) const;
  // The layout in the object's own rectangle, through the UI's text engine.
  const TextLayout& layout() const;
  void populate(UiMesh& out, const Rect& rect, const UiContext& ctx) const override;

 private:
  struct Cache {
    std::string text;
    TextSettings settings;
    Rect rect;
    const TextEngine* engine = nullptr;
    std::uint64_t generation = ~0ull;
    TextLayout layout;
  };
  mutable Cache cache_;
};

}  // namespace eng
