#include "game/scenes/persistent.hpp"

#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/content_data.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/game_notice.hpp"
#include "game/core/scene_loader.hpp"
#include "game/frontend/localization_component.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/frontend/sound_scene_music.hpp"

namespace holdout {

namespace {

// Above every scene's interface, so the next scene builds unseen underneath.
constexpr int kOverlaySortOrder = 1000;

eng::Label& overlayLabel(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 pos, eng::Vec2 size,
                         const std::string& text, int fontSize) {
  auto& go = w.create(name, &parent);
  go.add<eng::RectTransform>().place({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto& l = go.add<eng::Label>();
  l.setText(text).setBestFit(8, fontSize);
  l.alignment = eng::TextAnchor::MiddleCenter;
  l.wrap = false;
  l.color = eng::Color::hex("#f4f1ea");
  return l;
}

// A dark sheet over the whole screen with a title, a bar in the warm accent and
// the percentage under it; the loader drives the bar's fill and the label.
void buildLoadingOverlay(eng::World& w, eng::GameObject& overlay, SceneLoader& loader) {
  overlay.add<eng::Canvas>().sortOrder = kOverlaySortOrder;

  auto& panel = w.create("Panel", &overlay);
  panel.add<eng::RectTransform>().stretch();
  auto& sheet = panel.add<eng::Image>();
  // Opaque: the old scene's texts must not show through while the next one builds.
  sheet.color = eng::Color::hex("#101318");

  auto& title = overlayLabel(w, panel, "Title", {0, 60}, {640, 64}, "Loading...", 44);
  title.gameObject().add<LocalizationComponent>("Loading");

  auto& bar = w.create("Bar", &panel);
  bar.add<eng::RectTransform>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {640, 28});
  bar.add<eng::Image>().color = eng::Color::hex("#2b313b");
  auto& fillGo = w.create("Fill", &bar);
  auto& fillRect = fillGo.add<eng::RectTransform>().stretch();
  fillRect.setOffsetMin({4, 4}).setOffsetMax({-4, -4});
  auto& fill = fillGo.add<eng::Image>();
  fill.color = eng::Color::hex("#f29e38");
  fill.type = eng::ImageType::Filled;
  fill.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left);
  fill.fillAmount = 0;

  auto& percent = overlayLabel(w, panel, "Percent", {0, -60}, {240, 48}, "0%", 32);

  loader.show = [fillRef = eng::Ref<eng::Image>(&fill), labelRef = eng::Ref<eng::Label>(&percent)](
                    float stage, const std::string& text) {
    if (fillRef) fillRef->fillAmount = eng::clamp01(stage);
    if (labelRef) labelRef->setText(text);
  };
}

// A strip across the top of the screen above everything, even the loading overlay: the game
// manager's object lives through every scene, so a notice reaches the player in the camp, the
// menu and the levels alike.
void buildNotice(eng::World& w, eng::GameObject& parent) {
  auto& go = w.create("Notice", &parent);
  go.add<eng::Canvas>().sortOrder = kOverlaySortOrder + 1;
  auto& notice = go.add<GameNotice>();
  auto& strip = w.create("Strip", &go);
  strip.add<eng::RectTransform>().place({0.5f, 1.f}, {0.5f, 1.f}, {0, -70}, {1100, 96});
  auto& sheet = strip.add<eng::Image>();
  sheet.color = eng::Color::hex("#5a1e1b");
  sheet.color.a = 0.92f;
  auto& label = overlayLabel(w, strip, "Text", {0, 0}, {1060, 84}, "", 28);
  label.wrap = true;
  auto& loc = label.gameObject().add<LocalizationComponent>();
  strip.setActive(false);
  notice.show = [stripRef = eng::Ref<eng::GameObject>(&strip), locRef = eng::Ref<LocalizationComponent>(&loc)](const std::string& key) {
    if (!stripRef || !locRef) return;
    stripRef->setActive(!key.empty());
    if (key.empty()) return;
    locRef->ID = key;
    locRef->UpdateLocalization();
  };
}

// The manager with the four gunshot sources it plays without loading.
void buildSoundManager(eng::World& w, eng::GameObject& parent) {
  auto& go = w.create("SoundManager", &parent);
  auto& sm = go.add<SoundManager>();
  for (std::size_t i = 0; i < sm.shoot.size(); ++i) {
    auto& src = w.create("Shoot" + std::to_string(i), &go).add<eng::AudioSource>();
    src.setPlayOnAwake(false);
    sm.shoot[i] = &src;
  }
}

}  // namespace

eng::GameObject& buildGameManager(eng::World& w) {
  auto& go = w.create("GM");
  // The account first: the game manager's first frame loads the save into it.
  go.add<AccountManager>();
  auto& loader = go.add<SceneLoader>();
  auto& overlay = w.create("Loader", &go);
  overlay.setActive(false);
  loader.oLoader = &overlay;
  buildLoadingOverlay(w, overlay, loader);
  buildNotice(w, go);
  buildSoundManager(w, go);
  // The menu's track; a menu reloaded over a live manager keeps the track that plays.
  w.create("Music").add<SceneMusic>().music = "Menu";

  auto& gm = go.add<GM>();
  gm.sLoadLevel = &loader;
  std::vector<std::string> errors;
  if (auto text = eng::resources().readText("data/weapons.json"))
    LoadWeaponDataBase(*text, gm.DBWeapon, errors);
  else
    eng::log::error("Weapon definitions missing: \"data/weapons.json\"");
  if (auto text = eng::resources().readText("data/heroes.json"))
    LoadHeroes(*text, gm.heroes, errors);
  else
    eng::log::error("Survivors missing: \"data/heroes.json\"");
  return go;
}

}  // namespace holdout
