/*
 * Builds the boot, consent, advert-start and main menu scenes in code and registers them by name,
 * along with a dump section and an advert command for the script driver. A builder fills the world
 * it is given with a canvas, a backdrop and the behaviour that runs the screen, then hands that
 * behaviour references to its panels and labels. Button handlers capture the behaviour and call
 * its operations, so it has to be created before them. The menu's overlays share one canvas and
 * start hidden. The dump reads preferences, the platform, the menu singleton and the advert
 * manager.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/ui/ui.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/go_to_next_scene.hpp"
#include "game/frontend/advert_manager.hpp"
#include "game/frontend/advert_provider.hpp"
#include "game/frontend/brevant_demo.hpp"
#include "game/frontend/gdpr.hpp"
#include "game/frontend/languages_ui.hpp"
#include "game/frontend/loading_gate.hpp"
#include "game/frontend/localization_manager.hpp"
#include "game/frontend/main_menu_manager.hpp"
#include "game/frontend/menu_analytics.hpp"
#include "game/frontend/menu_style.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/scenes/persistent.hpp"
#include "game/frontend/menu_scenes.hpp"

namespace holdout {

namespace {

namespace ui = menu_ui;
using eng::Vec2;

// The dusk behind every start-up screen: sky, ruined skyline and, on the menu, the survivor.
void buildBackdrop(eng::World& w, eng::GameObject& canvas, bool withSurvivor) {
  // The flat fill is what remains when the menu art is missing, because Picture then returns an
  // object with no image on it.
  auto& back = w.create("Backdrop", &canvas);
  back.add<eng::RectTransform>().stretch();
  auto& fill = back.add<eng::Image>();
  fill.color = eng::Color::hex("#1b2233");
  fill.raycastTarget = false;
  ui::Picture(w, back, "Sky", "menu/sky", {0, 0}, {1280, 720});
  // Anchor and pivot are both bottom centre, so the skyline's lower edge sits on the bottom of the
  // canvas. The survivor uses the same pair and stands 40 units above it, 360 left of the middle.
  ui::Picture(w, back, "Skyline", "menu/skyline", {0, 0}, {1280, 420}, {0.5f, 0}, {0.5f, 0});
  if (withSurvivor)
    ui::Picture(w, back, "Survivor", "menu/survivor", {-360, 40}, {170, 300}, {0.5f, 0}, {0.5f, 0});
}

// Returns the inner fill rather than the bar, since fillAmount on that image is what shows
// progress. The 4-unit inset turns the 640 by 28 bar into a 632 by 20 fill with a visible border,
// and the amount of 0 makes it start empty.
eng::Image& progressBar(eng::World& w, eng::GameObject& parent, Vec2 pos) {
  auto& bar = ui::Box(w, parent, "Bar", pos, {640, 28});
  auto& back = bar.add<eng::Image>();
  back.color = ui::BorderColor();
  back.raycastTarget = false;
  auto& fillGo = w.create("Fill", &bar);
  fillGo.add<eng::RectTransform>().stretch().setOffsetMin({4, 4}).setOffsetMax({-4, -4});
  auto& fill = fillGo.add<eng::Image>();
  fill.color = ui::AccentColor();
  fill.raycastTarget = false;
  fill.type = eng::ImageType::Filled;
  fill.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left);
  fill.fillAmount = 0;
  return fill;
}

void buildBoot(eng::World& w) {
  auto& canvas = ui::CanvasRoot(w, "BootCanvas", 0);
  buildBackdrop(w, canvas, false);
  w.create("Boot").add<loading>();
  eng::log::info("Holdout is starting");
}

// The GDPR component sits on an object of its own, outside both panels, so hiding a panel does not
// deactivate the component that switches between them.
void buildConsent(eng::World& w) {
  auto& canvas = ui::CanvasRoot(w, "ConsentCanvas", 0);
  buildBackdrop(w, canvas, false);
  auto& gdpr = w.create("GDPR").add<GDPR>();
  gdpr.privacyPolicyUrl = LoadAdvertSettings().privacyPolicyUrl;
  // The question is looked up once, here. Its caption below gets an empty key and therefore no
  // LocalizationComponent; the text reaches it through mainString and mainText instead.
  gdpr.mainString = "\n\n" + LocalizationManager::Inst().GetText("GDPR_Question");

  auto& panel = ui::Sheet(w, canvas, "MainPanel", {0, 10}, {940, 520});
  auto& question = ui::Caption(w, panel, "MainText", {0, 60}, {860, 300}, "", 30);
  question.wrap = true;
  question.fontSize = 30;
  gdpr.mainText = &question;
  gdpr.mainPanel = &panel;
  // The handlers copy this raw pointer, so the GDPR object must live as long as the buttons; both
  // belong to the same world.
  auto* g = &gdpr;
  ui::MenuButton(w, panel, "Yes", {-220, -150}, {340, 70}, "GDPR_Yes", [g] { g->onYesClick(); }, true);
  ui::MenuButton(w, panel, "No", {220, -150}, {340, 70}, "GDPR_No", [g] { g->onNoClick(); });
  ui::MenuButton(w, panel, "Policy", {0, -220}, {340, 50}, "Menu_Privacy", [g] { g->onPLClick(); });

  auto& answered = ui::Sheet(w, canvas, "AnsweredPanel", {0, 10}, {760, 300});
  ui::Caption(w, answered, "Text", {0, 50}, {680, 140}, "GDPR_Saved", 30).wrap = true;
  ui::MenuButton(w, answered, "Continue", {0, -80}, {340, 70}, "Continue", [g] { g->onCloseClick(); }, true);
  answered.setActive(false);
  gdpr.answeredPanel = &answered;

  // MenuButton places its box around the parent's centre, so the button is re-anchored to the top
  // right corner afterwards. With a size of 150 by 56, the offset leaves 95 - 75 = 20 units to the
  // right edge and 45 - 28 = 17 to the top.
  auto& close = ui::MenuButton(w, canvas, "Close", {0, 0}, {150, 56}, "Menu_Close", [g] { g->onCloseClick(); });
  close.gameObject().get<eng::RectTransform>()->setAnchors({1, 1}, {1, 1}).setAnchoredPosition({-95, -45});
}

// Hands the consent to the advertising service, then goes on to the menu in the background
// with its progress on the screen's own panel.
void buildAdvertStart(eng::World& w) {
  auto& canvas = ui::CanvasRoot(w, "StartCanvas", 0);
  buildBackdrop(w, canvas, false);
  w.create("BrevantDemo").add<BrevantDemo>();
  auto& panel = ui::Box(w, canvas, "LoadPanel", {0, 0}, {1280, 720});
  ui::Caption(w, panel, "Title", {0, 60}, {640, 64}, "Loading", 44, "Loading...");
  // NextScene is created without a parent, so hiding the load panel at the end does not deactivate
  // the component that holds the panel, the bar and the percent label.
  auto& next = w.create("NextScene").add<GoToNextScene>();
  next.SceneName = BrevantDemo::kNextScene;
  next.LoadAsync = true;
  next.LoadPanel = &panel;
  next.iBar = &progressBar(w, panel, {0, -10});
  next.LoadText = &ui::Caption(w, panel, "Percent", {0, -60}, {240, 48}, "", 32, "0 %");
  // LoadScene shares the object with GoToNextScene and gets its reference once the scene name and
  // progress widgets are already filled in.
  next.gameObject().add<LoadScene>().NextScene = &next;
  panel.setActive(false);
}

// A framed panel hidden behind a shade that keeps the menu underneath from reacting.
eng::GameObject& overlayPanel(eng::World& w, eng::GameObject& canvas, const std::string& name, Vec2 size,
                              const std::string& titleKey) {
  // The root covers the whole canvas and is the object to show or hide, while controls belong on
  // the sheet inside it. The title is placed from the centre: for a height of 440 it lands at 220
  // - 40 = 180, which is 40 below the sheet's top edge.
  auto& root = w.create(name, &canvas);
  root.add<eng::RectTransform>().stretch();
  ui::Shade(w, root, "Shade", 0.55f);
  auto& sheet = ui::Sheet(w, root, "Sheet", {0, 0}, size);
  auto& title = ui::Caption(w, sheet, "Title", {0, size.y / 2 - 40}, {size.x - 80, 50}, titleKey, 36);
  title.style = eng::FontStyle::Bold;
  title.color = ui::AccentColor();
  root.setActive(false);
  return root;
}

// The result of findChild is dereferenced unchecked, so the panel must come from overlayPanel,
// which names that child "Sheet".
eng::GameObject& sheetOf(eng::GameObject& panel) { return *panel.findChild("Sheet"); }

void buildPlayPanel(eng::World& w, eng::GameObject& canvas, MainMenuManager& m) {
  // Developer builds get a taller sheet with room for the level row. There the Back button ends at
  // 120 - 200 - 28 = -108, clear of the row, which spans -160 to -240 inside a lower half of 280.
  const bool developer = eng::platform().isDeveloperBuild();
  auto& panel = overlayPanel(w, canvas, "PlayPanel", {620, developer ? 560.f : 440.f}, "Menu_Play");
  m.PlayPanel = &panel;
  auto& sheet = sheetOf(panel);
  const float top = developer ? 120.f : 90.f;
  // An empty key keeps a LocalizationComponent off this button, so the manager can own its wording
  // through newHistory. The child looked up below must keep the name "Text" that MenuButton gives
  // it.
  auto& story = ui::MenuButton(w, sheet, "NewGame", {0, top}, {440, 72}, "", [&m] { m.PlayNewHistory(); }, true);
  m.newGameB = &story;
  m.newHistory = story.gameObject().findChild("Text")->get<eng::Label>();
  m.newHistory->setText(LocalizationManager::Inst().GetText("NewHistory"));
  auto& survival = ui::MenuButton(w, sheet, "Survival", {0, top - 90}, {440, 64}, "Menu_Survival",
                                  [&m] { m.OnSurvivalModeButton(); });
  m.surviveModeB = &survival;
  auto& locked = ui::Caption(w, sheet, "SurvivalLocked", {0, top - 140}, {540, 30}, "Menu_SurvivalLocked", 20);
  locked.color = ui::DisabledColor();
  // The manager gets the whole object rather than the label, so it can switch the hint on and off
  // with the mode's state.
  m.survivalLocked = &locked.gameObject();
  ui::MenuButton(w, sheet, "Back", {0, top - 200}, {300, 56}, "Back", [&m] { m.BackToMenu(); });
  // Everything above is common to both kinds of build; ordinary builds stop here.
  if (!developer) return;
  // Every story level by its button, and the old test button, for our own builds only.
  auto& row = ui::Box(w, sheet, "Levels", {0, -200}, {560, 80});
  for (int i = 1; i <= 11; ++i) {
    const std::string level = LevelSceneName(i);
    // Six buttons to a row, 96 units apart. Level 8 has column (8 - 1) % 6 = 1, so x is -144, and
    // it falls in the lower row at -24. The eleven levels leave the twelfth slot, x = 240, for the
    // Test button.
    const Vec2 pos{-240.f + float((i - 1) % 6) * 96.f, (i <= 6) ? 20.f : -24.f};
    // The level name is captured by value because the string ends with this loop pass, while the
    // manager is captured by reference and outlives the loop.
    ui::MenuButton(w, row, level, pos, {88, 38}, "", [&m, level] { m.OnLevelButton(level); })
        .gameObject().findChild("Text")->get<eng::Label>()->setText(std::to_string(i));
  }
  ui::MenuButton(w, row, "Test", {240, -24}, {88, 38}, "", [&m] { m.OpenTestLevel(); })
      .gameObject().findChild("Text")->get<eng::Label>()->setText("Test");
}

void buildSettingsPanel(eng::World& w, eng::GameObject& canvas, MainMenuManager& m) {
  auto& panel = overlayPanel(w, canvas, "SettingsPanel", {820, 600}, "Menu_Settings");
  auto& sheet = sheetOf(panel);
  auto& music = ui::Switch(w, sheet, "MusicTog", {-190, 170}, "Menu_Music");
  // The listener is added after Switch has set its starting state, so building the panel does not
  // trigger it. It drops the new value because the manager's method takes no argument; the same
  // goes for the sound and fullscreen switches.
  music.onValueChanged.add([&m](bool) { m.SetVolumeMusic(); });
  m.MusicTog = &music;
  auto& sound = ui::Switch(w, sheet, "SoundTog", {-190, 105}, "Menu_Sound");
  sound.onValueChanged.add([&m](bool) { m.SetVolumeSound(); });
  m.SoundTog = &sound;
  auto& full = ui::Switch(w, sheet, "FullscreenTog", {-190, 10}, "Menu_Fullscreen");
  full.onValueChanged.add([&m](bool) { m.SetFullscreen(); });
  m.FullscreenTog = &full;
  ui::Caption(w, sheet, "MuteHint", {-170, 64}, {360, 30}, "Menu_MuteHint", 20).color = ui::DisabledColor();

  // The button names the language in use; the caption over it says what the button is for.
  ui::Caption(w, sheet, "LanguageCaption", {200, 222}, {320, 30}, "Menu_LanguageCaption", 22).color = ui::DisabledColor();
  // Created without a handler, because the handler needs the LanguagesUI component that is added
  // to this very button on the next line.
  auto& lang = ui::MenuButton(w, sheet, "Language", {200, 170}, {320, 56}, "Menu_Language", nullptr);
  auto& langs = lang.gameObject().add<LanguagesUI>();
  lang.setOnClick([&langs] {
    // This handler goes to LanguagesUI and not through the manager, so it plays the click sound
    // itself.
    SoundManager::PlaySoundUI(MainMenuManager::kClickSound);
    langs.OnLangClicked();
  });
  ui::MenuButton(w, sheet, "Authors", {200, 105}, {320, 56}, "Menu_Authors", [&m] { m.OpenCredits(); });
  ui::MenuButton(w, sheet, "Reset", {200, 10}, {320, 56}, "Menu_Reset", [&m] { m.ShowResetWarning(); });

  // The hints fill the gap between the controls and the Back button: they span -40 to -210, under
  // the reset button that ends at -18 and above Back, which begins at -217.
  auto& hints = ui::Caption(w, sheet, "Controls", {0, -125}, {760, 170}, "Menu_Controls", 22);
  hints.wrap = true;
  hints.alignment = eng::TextAnchor::MiddleLeft;
  ui::MenuButton(w, sheet, "Back", {0, -245}, {340, 56}, "Menu_BackToMenu", [&m] { m.BackToMenu(); }, true);
  m.SettingsPanel = &panel;
}

// The credits and the reset warning are opened from buttons in the settings panel and are built
// after it under the same canvas.
void buildCredits(eng::World& w, eng::GameObject& canvas, MainMenuManager& m) {
  auto& panel = overlayPanel(w, canvas, "CreditsPanel", {700, 440}, "Menu_Authors");
  auto& sheet = sheetOf(panel);
  ui::Caption(w, sheet, "Text", {0, 20}, {620, 240}, "Menu_AuthorsText", 28).wrap = true;
  ui::MenuButton(w, sheet, "Close", {0, -170}, {300, 56}, "Menu_Close", [&m] { m.CloseCredits(); });
  m.creditsPanel = &panel;
}

void buildResetPanel(eng::World& w, eng::GameObject& canvas, MainMenuManager& m) {
  auto& panel = overlayPanel(w, canvas, "ResetPanel", {720, 360}, "Menu_Reset");
  auto& sheet = sheetOf(panel);
  auto& warn = ui::Caption(w, sheet, "Text", {0, 30}, {640, 150}, "Menu_ResetWarning", 30);
  warn.wrap = true;
  ui::MenuButton(w, sheet, "Yes", {-160, -120}, {260, 60}, "Menu_ResetYes", [&m] { m.ResetProgress(); }, true);
  ui::MenuButton(w, sheet, "No", {160, -120}, {260, 60}, "No", [&m] { m.HideResetWarning(); });
  m.ResetPanel = &panel;
}

void buildPrivacyPanel(eng::World& w, eng::GameObject& canvas, MainMenuManager& m) {
  // Title on the top edge and buttons on the bottom one, so the sheet can grow with the text.
  auto& panel = overlayPanel(w, canvas, "PrivacyPanel", {900, 380}, "");
  auto& sheet = sheetOf(panel);
  auto* title = sheet.findChild("Title");
  // At the starting height of 380 this is the spot overlayPanel chose, 190 - 40 = 150 above the
  // centre. Measured from the top edge it stays there when the height changes.
  title->get<eng::RectTransform>()->setAnchors({0.5f, 1}, {0.5f, 1}).setAnchoredPosition({0, -40});
  m.privacyTitle = title->get<eng::Label>();
  auto& body = ui::Caption(w, sheet, "Text", {0, 0}, {100, 100}, "", 26);
  // Stretching replaces the placeholder size of 100 by 100. The margins leave 820 by 200 for the
  // text at the starting size, and the 100 at the bottom clears the buttons, which reach from 20
  // to 80.
  body.gameObject().get<eng::RectTransform>()->stretch().setOffsetMin({40, 100}).setOffsetMax({-40, -80});
  body.wrap = true;
  // Long text shrinks to fit, but not below 12, a higher floor than the 10 Caption sets.
  body.setBestFit(12, 26);
  body.alignment = eng::TextAnchor::MiddleLeft;
  m.privacyText = &body;
  // Wording and action differ from one dialog to the next, so both buttons are built with neither.
  m.privacyPositive = &ui::MenuButton(w, sheet, "Positive", {-170, 50}, {300, 60}, "", nullptr, true);
  m.privacyNegative = &ui::MenuButton(w, sheet, "Negative", {170, 50}, {300, 60}, "", nullptr);
  // With the anchors on the bottom edge, the y of 50 given above counts from there and not from
  // the sheet's centre.
  for (auto* b : {m.privacyPositive.get(), m.privacyNegative.get()})
    b->gameObject().get<eng::RectTransform>()->setAnchors({0.5f, 0}, {0.5f, 0});
  m.privacyPanel = &panel;
}

void buildMainMenu(eng::World& w) {
  buildGameManager(w);
  auto& canvas = ui::CanvasRoot(w, "MenuCanvas", 0);
  buildBackdrop(w, canvas, true);
  ui::Picture(w, canvas, "Title", "menu/title", {120, -150}, {760, 170}, {0.5f, 1});
  // Created before the buttons and panels, since their handlers capture this reference and the
  // panel builders store their parts in its fields.
  auto& m = w.create("MainMenuManager").add<MainMenuManager>();

  auto& column = ui::Box(w, canvas, "MainButtons", {250, -60}, {380, 330});
  ui::MenuButton(w, column, "Play", {0, 120}, {360, 72}, "Menu_Play", [&m] { m.OpenPlay(); }, true);
  ui::MenuButton(w, column, "Settings", {0, 40}, {360, 60}, "Menu_Settings", [&m] { m.OpenSettings(); });
  ui::MenuButton(w, column, "Privacy", {0, -35}, {360, 60}, "Menu_Privacy", [&m] { m.ShowLongPrivacyPolicy(); });
  ui::MenuButton(w, column, "Quit", {0, -110}, {360, 60}, "Menu_Quit", [&m] { m.Exit(); });

  buildPlayPanel(w, canvas, m);
  buildSettingsPanel(w, canvas, m);
  buildCredits(w, canvas, m);
  buildResetPanel(w, canvas, m);
  buildPrivacyPanel(w, canvas, m);
}

// Missing values are written as null rather than a default, so a script can tell a preference that
// was never stored from one stored as 0.
nlohmann::json menuJson() {
  nlohmann::json out = nlohmann::json::object();
  auto& p = eng::prefs();
  nlohmann::json keys = nlohmann::json::object();
  for (const char* k : {"result_gdpr", "result_gdpr_sdk", "isFirstTimeOpened", "isPrivacyPolicyAccepted"})
    keys[k] = p.has(k) ? nlohmann::json(p.getInt(k, 0)) : nlohmann::json(nullptr);
  for (const char* k : {"MusicVolume", "SoundVolume"})
    keys[k] = p.has(k) ? nlohmann::json(p.getFloat(k, 0)) : nlohmann::json(nullptr);
  keys[MainMenuManager::kFullscreenKey] =
      p.has(MainMenuManager::kFullscreenKey) ? nlohmann::json(p.getInt(MainMenuManager::kFullscreenKey, 0)) : nullptr;
  keys["Language"] = p.has("Language") ? nlohmann::json(p.getString("Language")) : nlohmann::json(nullptr);
  out["prefs"] = keys;
  out["fullscreen"] = eng::platform().fullscreen();
  out["analytics"] = AnalyticsClient::Started();
  // The singleton is empty while no main menu exists, and the panel list is then null, distinct
  // from an empty list for a menu with nothing open.
  if (MainMenuManager::s) {
    out["panels"] = MainMenuManager::s->ShownPanels();
  } else {
    out["panels"] = nullptr;
  }
  // Without an advert manager the section ends here, with the preferences and panels already in
  // place.
  if (!AdvertManager::instance) {
    out["advert"] = nullptr;
    return out;
  }
  auto& a = *AdvertManager::instance;
  nlohmann::json ad = {{"on", a.advertsOn()},
                       {"initialised", a.initialised()},
                       {"consent", a.consentGiven()},
                       {"permissionsRequested", a.permissionsRequested()},
                       {"pending", a.showPending()},
                       {"rewardsPaid", a.rewardsPaid()},
                       {"readyBase", a.CanShowRewarded(AdvertManager::kBasePlacement)}};
  // Provider details exist for the local provider alone. The cast gives null for another provider,
  // and for no provider at all, and the "provider" key is then left out.
  if (auto* local = dynamic_cast<LocalAdvertProvider*>(a.sdk())) {
    ad["provider"] = {{"initialised", local->initialised},
                      {"consent", local->consent},
                      {"debugLog", local->logLevel == AdLogLevel::Debug},
                      {"permissionRequests", local->permissionRequests},
                      {"showing", local->showing()},
                      {"secondsLeft", local->secondsLeft()},
                      {"shows", local->shows}};
  }
  out["advert"] = ad;
  return out;
}

}  // namespace

// Registers the builder functions under the names that scene changes ask for; renaming one means
// changing every place that loads it, such as the NextScene setup.
void registerMenuScenes(eng::Engine& engine) {
  // The first scene of every start; the consent and menu chain hangs off it.
  engine.scenes().add("Boot", buildBoot);
  engine.scenes().add("GDPR", buildConsent);
  engine.scenes().add("BrevantDemo", buildAdvertStart);
  engine.scenes().add("MainMenu", buildMainMenu);
}

void registerMenuDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("menu", menuJson);
  // "advert show PLACEMENT" asks for a rewarded video as a button would; "advert close" is the
  // player's close button on a running one.
  driver.addCommand("advert", {1, 2, "advert show PLACEMENT | advert close",
                               [](const std::vector<std::string>& a) -> std::string {
                                 // The first function checks the arguments: an empty string
                                 // accepts them, other text is the complaint. "show" without a
                                 // placement and "close" with an extra word both fall through to
                                 // the message.
                                 if (a[0] == "show" && a.size() == 2) return {};
                                 if (a[0] == "close" && a.size() == 1) return {};
                                 return "advert wants \"show PLACEMENT\" or \"close\"";
                               },
                               [](const std::vector<std::string>& a) -> std::string {
                                 auto& m = AdvertManager::Inst();
                                 // The check has already passed, so a[1] exists for "show" and the
                                 // remaining case can be taken as "close".
                                 if (a[0] == "show") {
                                   m.ShowRewardedVideo(a[1]);
                                   return {};
                                 }
                                 // Closing applies to the local provider; with another one the
                                 // command does nothing and still returns the empty string.
                                 if (auto* local = dynamic_cast<LocalAdvertProvider*>(m.sdk())) local->Close();
                                 return {};
                               }});
}

}  // namespace holdout
