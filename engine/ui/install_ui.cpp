/*
 * Adds the UI system to an engine and gives the script driver commands that work it. Each command
 * handler fetches the system when it runs, so the commands can be registered before the interface
 * is installed, and one that needs it answers with an error text while it is absent. Handlers
 * return an empty string when they have nothing to report. The same lookup feeds the "ui" section
 * of the driver's dump.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/install.hpp"
#include "engine/platform/input.hpp"
#include "engine/ui/ui_path.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

void installUi(Engine& engine, const InstallOptions&) {
  // A repeated call keeps the system already there, along with its state.
  if (engine.system<UiSystem>()) return;
  engine.addSystem<UiSystem>(engine);
}

namespace {

bool parseFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    // stof stops at the first character it cannot use, so "12px" gives used = 2 against a size of
    // 4 and is refused. It accepts "inf" and "nan", which isfinite turns away, and it throws on
    // text without a number or out of range, which the catch turns into false.
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace

void addUiCommands(ScriptDriver& driver) {
  Engine& engine = driver.engine();
  // Holds the engine by reference, so the engine has to outlive the commands registered below.
  auto ui = [&engine]() { return engine.system<UiSystem>(); };
  const std::string noUi = "the interface is not installed";

  driver.addCommand("press", {1, 1, "press PATH", nullptr, [ui, noUi](const std::vector<std::string>& a) {
                                UiSystem* s = ui();
                                return s ? s->scriptPress(a[0]) : noUi;
                              }});
  driver.addCommand("click", {1, 1, "click PATH", nullptr, [ui, noUi](const std::vector<std::string>& a) {
                                UiSystem* s = ui();
                                return s ? s->scriptClick(a[0]) : noUi;
                              }});
  // "release" lets go of a key held with "hold" as well as of an element held with "press";
  // an element the script holds wins over a key of the same name.
  driver.addCommand("release", {1, 1, "release KEY|PATH", nullptr,
                                [ui, &engine](const std::vector<std::string>& a) -> std::string {
                                  UiSystem* s = ui();
                                  if (s && s->scriptHolds(a[0])) return s->scriptRelease(a[0]);
                                  if (auto k = keyFromName(a[0])) {
                                    engine.input().queueKey(*k, false);
                                    return {};
                                  }
                                  // Without the interface the word could only have been a key
                                  // name.
                                  if (!s) return "unknown key \"" + a[0] + "\"";
                                  // A bare name is as likely a mistyped key as a canvas.
                                  if (a[0].find('/') == std::string::npos && !findUiPath(engine.world(), a[0]))
                                    return "no key or UI element \"" + a[0] + "\"";
                                  // A path with a slash comes here even if nothing matches it, so
                                  // the answer is scriptRelease's.
                                  return s->scriptRelease(a[0]);
                                }});
  driver.addCommand("tapworld", {2, 2, "tapworld X Y",
                                 [](const std::vector<std::string>& a) -> std::string {
                                   // This function only checks the words; v is thrown away. The
                                   // next one parses them again and ignores the result, relying on
                                   // this check having passed.
                                   float v;
                                   for (auto& w : a)
                                     if (!parseFloat(w, v)) return "\"" + w + "\" is not a coordinate";
                                   return {};
                                 },
                                 [ui, noUi](const std::vector<std::string>& a) -> std::string {
                                   UiSystem* s = ui();
                                   if (!s) return noUi;
                                   float x = 0, y = 0;
                                   parseFloat(a[0], x);
                                   parseFloat(a[1], y);
                                   s->scriptTapWorld({x, y});
                                   return {};
                                 }});
  driver.addDumpSection("ui", [ui]() -> nlohmann::json {
    UiSystem* s = ui();
    return s ? s->dumpTree() : nlohmann::json();
  });
}

}  // namespace eng
