/*
 * Plays the game through the script driver: the demo sends short input scripts, lets game time
 * pass and chooses its next move from JSON snapshots of the state. Four stages run in a fixed
 * order, start-up, menu, level and camp, and the first to return false ends the run. Two flags
 * carry the branches between stages: a story already under way skips the level, and a fallen
 * survivor skips the camp. Step numbers and the kill count run on across the stages, so they
 * belong to the demo and not to one stage.
 */
#include "game/headless_demo.hpp"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_path.hpp"

namespace holdout {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// How long the demo lets each wait and the walk along Level01 last, in seconds of game time,
// so a game that no longer reaches a screen ends the demo with a reason instead of hanging.
constexpr double kWaitLimit = 20;
constexpr double kWalkLimit = 240;
// A line of the walk every so many metres.
constexpr double kReportEvery = 30;

// A member of a dump section, or null when the part of the game is not in the scene.
const json& field(const json& j, const char* key) {
  // A static null outlives the call, so it can be returned by reference like a real member. As
  // null is not an object, calls can be nested: asking for "slots" inside a missing "player" gives
  // null again. A reference into j lives no longer than j, so a caller that keeps one must keep
  // the snapshot in a variable too.
  static const json none;
  if (!j.is_object()) return none;
  auto it = j.find(key);
  return it == j.end() ? none : *it;
}
// A missing section, a missing key and a value that is not a number read as 0, the same as a real
// 0; a fraction loses its decimals.
int number(const json& j, const char* section, const char* key) {
  const json& v = field(field(j, section), key);
  return v.is_number() ? v.get<int>() : 0;
}
// Strict about the type: a number 1, a null or a missing member counts as false.
bool isTrue(const json& v) { return v.is_boolean() && v.get<bool>(); }
bool flag(const json& j, const char* section, const char* key) { return isTrue(field(field(j, section), key)); }
double coord(const json& j, const char* key) {
  const json& v = field(j, key);
  return v.is_number() ? v.get<double>() : 0.0;
}
std::string text(const json& j, const char* section, const char* key, const std::string& otherwise) {
  const json& v = field(field(j, section), key);
  return v.is_string() ? v.get<std::string>() : otherwise;
}

class Demo {
 public:
  Demo(eng::ScriptDriver& driver, const DemoOptions& o) : driver_(driver), o_(o) {}

  int run() {
    // Real time, kept apart from the engine's game time in which the waits and the walk are
    // measured; the closing line prints both.
    const auto began = std::chrono::steady_clock::now();
    std::error_code ec;
    // With the error code this call reports instead of throwing. The check that follows asks
    // whether the folder is there, so one that existed before does as well as a new one.
    fs::create_directories(o_.shotDir, ec);
    if (!fs::is_directory(o_.shotDir)) return fail("the folder \"" + o_.shotDir + "\" for the screenshots could not be made");
    // The && chain stops at the first stage that returns false; that stage has then already
    // printed its reason through fail().
    const bool ok = startUp() && menu() && level() && camp();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!o_.json) {
      std::printf("Screenshots, one per step: %s\n", fs::absolute(o_.shotDir).string().c_str());
      std::printf("%s after %.0f s of play, %.1f s on this machine.\n", ok ? "Demo finished" : "Demo stopped",
                  driver_.engine().time().time(), wall);
    }
    return ok ? 0 : 1;
  }

 private:
  // ------------------------------------------------------------------ the steps

  bool startUp() {
    // An empty scene name counts as not there yet, just like Boot.
    if (!until("the first screen", [&] { return scene() != "Boot" && scene() != ""; })) return false;
    if (scene() == "GDPR") {
      step("consent", "Start-up: the advertising consent question");
      if (!script("click ConsentCanvas/MainPanel/Yes\nframes 2")) return false;
      step("consent-answered", "Consent answered: yes, personalised adverts");
      if (!script("click ConsentCanvas/AnsweredPanel/Continue\nframes 3")) return false;
    }
    if (scene() == "BrevantDemo") step("advert-start", "Advert service started; the menu loads");
    return until("the main menu", [&] { return scene() == "MainMenu"; });
  }

  bool menu() {
    if (shown("MenuCanvas/PrivacyPanel")) {
      step("privacy", "Main menu: the privacy policy, to accept once");
      if (!script("click MenuCanvas/PrivacyPanel/Sheet/Positive\nframes 2")) return false;
    }
    step("menu", "Main menu");
    if (!script("click MenuCanvas/MainButtons/Play\nframes 2")) return false;
    // In a data folder whose story is under way the same button continues it at the camp.
    resumed_ = number(state(), "account", "level") > 0;
    // resumed_ is settled before the NewGame click below, so it describes the story as it stood
    // when the menu opened. Level 0 and a missing account both read as a new story.
    step("play", resumed_ ? "Play: continue the story" : "Play: a new story");
    if (!script("click MenuCanvas/PlayPanel/Sheet/NewGame\nframes 20")) return false;
    step("loading", resumed_ ? "Loading the camp" : "Loading Level01");
    if (resumed_) return true;
    // Both conditions are needed: Level01 may be the active scene while the Loader overlay still
    // covers it.
    return until("Level01", [&] { return scene() == "Level01" && !overlayShown(); });
  }

  bool level() {
    if (resumed_) return true;
    // hero and name are references into this snapshot, so it has to stay in a local variable until
    // the step is printed.
    const json s = state();
    const json& hero = survivor(s);
    const json& name = field(hero, "name");
    step("level-start", "Level01: " + (name.is_string() ? name.get<std::string>() : std::string("the survivor")) + " with " +
                            text(s, "player", "weapon", "a gun") + ", " + std::to_string(number(s, "enemies", "count")) +
                            " zombies ahead");
    double nextReport = kReportEvery;
    const double start = now();
    // Each script from tactic() ends by letting 0.25 s of game time pass, so the loop ends even if
    // he makes no headway, after about 240 / 0.25 = 960 decisions.
    while (now() - start < kWalkLimit) {
      const json st = state();
      if (flag(st, "level", "ended") || flag(st, "level", "dead")) break;
      const double x = coord(field(st, "player"), "x");
      // One line per crossing, even when he passed several marks at once: at x = 95 with
      // nextReport 30 the step is walk-30 and says 95 m, then the mark moves through 60 and 90 to
      // 120.
      if (x >= nextReport) {
        step("walk-" + std::to_string(int(nextReport)), "Level01, " + std::to_string(int(x)) + " m along the street");
        while (nextReport <= x) nextReport += kReportEvery;
      }
      // The swap and the tactic read the same snapshot, so a weapon changed here shows in the
      // decisions from the next round on.
      swapWhenDry(st);
      if (!script(tactic(st, x))) return false;
    }
    // J or Right may still be held from the last decision and must be let go before the panels are
    // clicked. The state is read again after the four seconds, so a death or an ending within them
    // still counts.
    if (!script("release J\nrelease Right\nseconds 4")) return false;
    const json end = state();
    // Death is tested before the ending, so with both flags set the run counts as a fall. A fall
    // does not fail the demo: the stage returns true and fallen_ lets camp() pass at once.
    if (flag(end, "level", "dead")) {
      fallen_ = true;
      step("fallen", "The survivor fell; the death screen");
      if (!script("click HUD/DiePanel/MainMenu\nseconds 3")) return false;
      return step("menu-again", "Back at the main menu");
    }
    // With neither flag set, the loop above ran out of kWalkLimit.
    if (!flag(end, "level", "ended")) return fail("the survivor did not reach the end of Level01 in time");
    step("level-end", "Level01 complete: the earnings doubled");
    return script("click HUD/EndLevel/Frame/Continue\nframes 5") && step("day-over", "The day is over; back to the camp") &&
           script("click HUD/Pause_3/Frame/Continue");
  }

  bool camp() {
    if (fallen_) return true;
    if (!until("the camp", [&] { return scene() == "Base" && !overlayShown(); })) return false;
    if (!script("seconds 1")) return false;
    return step("camp", resumed_ ? "The camp, where the story stands" : "The camp: the earnings are paid in, a new day");
  }

  // ------------------------------------------------------------------ helpers

  bool step(const std::string& name, const std::string& what) {
    char file[64];
    // The number keeps the pictures in playing order when sorted by name: the third step, named
    // menu, becomes 03-menu.png. A name too long for the buffer is cut, not written past its end.
    std::snprintf(file, sizeof file, "%02d-%s.png", ++shots_, name.c_str());
    const std::string path = (fs::path(o_.shotDir) / file).string();
    std::string failed;
    // The returned text is the error, empty on success. Without a render system no picture is
    // taken and no error is noted.
    if (auto* rs = driver_.engine().system<eng::RenderSystem>()) failed = rs->screenshot(path);
    const json s = state();
    if (o_.json) {
      json j = driver_.dump();
      j["step"] = what;
      j["screenshot"] = path;
      std::cout << j.dump(2) << std::endl;
      return true;
    }
    // Kills are counted per level; the run's own count carries them on to the camp.
    kills_ = std::max(kills_, kills(s));
    std::printf("%2d. %-56s kills %2d  money %4d  earned %4d  day %d\n", shots_, what.c_str(), kills_, money(s), earnings(s),
                day(s));
    if (!failed.empty()) std::printf("  (no screenshot: %s)\n", failed.c_str());
    std::fflush(stdout);
    return true;
  }

  // Text that does not load and a run that ends with a non-zero result are treated alike: the
  // driver's message goes out through fail(), and the caller has only to pass the false on.
  bool script(const std::string& text) {
    std::string error;
    if (!driver_.load(text, &error) || driver_.run(&error) != 0) return fail(error);
    return true;
  }

  // The condition is tested before the first frame, so a screen that is already up costs no game
  // time. After that one frame runs per test, which keeps the wait from overshooting the moment it
  // becomes true.
  bool until(const std::string& what, const std::function<bool()>& done) {
    const double start = now();
    while (!done()) {
      if (now() - start > kWaitLimit) return fail(what + " did not come (the game is at \"" + scene() + "\")");
      driver_.runFrames(1);
    }
    return true;
  }

  // Returns false so that a stage can report and stop in one statement. The text goes to stderr
  // and stays out of the steps on stdout.
  bool fail(const std::string& why) {
    std::fprintf(stderr, "holdout: the demo stopped: %s\n", why.c_str());
    return false;
  }

  // A player's way along the street: walk while the way is clear, stand and fire at what comes
  // into range, turn to what is at the survivor's back. A quarter of a second per decision.
  std::string tactic(const json& st, double x) {
    // Zombies up on a scaffold or a roof are out of the line of fire until they come down.
    constexpr double kRange = 8, kBehind = 2.5, kSameLevel = 0.8;
    // 1e9 stands for nobody on that side: it is beyond both ranges, so the tests below need no
    // separate check for an empty street.
    double ahead = 1e9, behind = 1e9;
    const double y = coord(field(st, "player"), "y");
    const json& list = field(field(st, "enemies"), "list");
    if (list.is_array())
      for (const json& e : list) {
        if (isTrue(field(e, "dead")) || !isTrue(field(e, "active"))) continue;
        if (std::abs(coord(e, "y") - y) > kSameLevel) continue;
        const double d = coord(e, "x") - x;
        // A zombie up to 0.3 m behind still counts as ahead, so one he overlaps does not make him
        // turn about. With x = 50, a zombie at 49.8 gives ahead = -0.2, while one at 48 gives
        // behind = 2.
        if (d >= -0.3) ahead = std::min(ahead, d);
        else behind = std::min(behind, -d);
      }
    const bool facingRight = text(st, "player", "facing", "right") == "right";
    if (dry(st)) return "release J\nhold Right\nseconds 0.25";  // nothing left to fire: the kicks do the rest
    // The back comes first only when that zombie is the nearer one: behind 2 and ahead 5 turns him
    // round, behind 2 and ahead 1 does not. Right is released before the tap on Left, since it may
    // be held from walking.
    if (behind < kBehind && behind < ahead) return facingRight ? "release Right\nkey Left\nhold J\nseconds 0.25" : "hold J\nseconds 0.25";
    if (ahead < kRange) return facingRight ? "release Right\nhold J\nseconds 0.25" : "key Right\nhold J\nseconds 0.25";
    return "release J\nhold Right\nseconds 0.25";
  }

  // Dry means that no slot has a round in its magazine or in reserve. A slot without both numbers
  // counts as not dry, so a weapon that reports no ammunition keeps him firing.
  static bool dry(const json& st) {
    const json& slots = field(field(st, "player"), "slots");
    if (!slots.is_array()) return false;
    for (const json& slot : slots) {
      const json& mag = field(slot, "magazine");
      const json& reserve = field(slot, "reserve");
      if (!mag.is_number() || !reserve.is_number() || mag.get<int>() > 0 || reserve.get<int>() > 0) return false;
    }
    return true;
  }

  // The pistol when the main weapon has nothing left, as a player would.
  void swapWhenDry(const json& st) {
    // Acts only while slot 0 is in hand, so Q is not pressed again once the other weapon is out,
    // and only if there is a second slot to change to.
    const json& slots = field(field(st, "player"), "slots");
    if (!slots.is_array() || slots.size() < 2 || number(st, "player", "weaponInHand") != 0) return;
    const json& main = slots[0];
    const json& mag = field(main, "magazine");
    const json& reserve = field(main, "reserve");
    if (mag.is_number() && reserve.is_number() && mag.get<int>() == 0 && reserve.get<int>() == 0) script("key Q");
  }

  json state() { return driver_.state(); }
  std::string scene() { return driver_.engine().scenes().activeName(); }
  double now() { return driver_.engine().time().time(); }
  // An object that exists but is switched off, itself or through a parent, counts as not shown,
  // the same as a path that finds nothing.
  bool shown(const std::string& path) {
    const auto* go = eng::findUiPath(driver_.engine().world(), path);
    return go && go->activeInHierarchy();
  }
  bool overlayShown() { return shown("Loader"); }

  // The result points into s or to the static null, so s must outlive it. A selection of -1 or one
  // past the end of the list gives null.
  static const json& survivor(const json& s) {
    static const json none;
    const json& list = field(field(s, "survivors"), "list");
    const json& selected = field(field(s, "survivors"), "selected");
    if (!list.is_array() || !selected.is_number_integer()) return none;
    const int i = selected.get<int>();
    return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : none;
  }
  static int kills(const json& s) { return number(s, "enemies", "kills"); }
  static int money(const json& s) { return number(s, "account", "money"); }
  static int day(const json& s) { return number(s, "account", "day"); }
  static int earnings(const json& s) { return number(s, "level", "earnings"); }

  eng::ScriptDriver& driver_;
  DemoOptions o_;
  int shots_ = 0;
  // The highest count seen so far, so it does not fall back when the scene's own count does.
  int kills_ = 0;
  bool resumed_ = false;  // the data folder's story was under way: the camp, not Level01
  bool fallen_ = false;
};

}  // namespace

int runDemo(eng::ScriptDriver& driver, const DemoOptions& options) { return Demo(driver, options).run(); }

}  // namespace holdout
