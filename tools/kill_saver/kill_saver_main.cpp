// holdout-kill-saver DIR: the game (headless, on the data folder DIR) changing its money and
// saving after every change, as fast as it can, until it is killed. Before each save it prints
// "try N" and after a save that reported success "saved N" (N the money now), each line
// written straight to standard output, so whoever kills it knows what it had been told was
// safe. It starts by printing "loaded N", the money of the save it found.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/core/game_manager.hpp"
#include "game/game_setup.hpp"

namespace {

void say(const std::string& line) {
  const std::string l = line + "\n";
  // One write per line, no buffer: a kill after it cannot take it back.
  ssize_t ignored = ::write(1, l.data(), l.size());
  (void)ignored;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: holdout-kill-saver DATA_DIR\n");
    return 2;
  }
  eng::log::setEcho(false);
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  engine.useDataDir(argv[1]);
  holdout::registerScenes(engine);
  engine.scenes().load("MainMenu");
  for (int i = 0; i < 3; ++i) engine.runFrame(1.f / 60.f);
  if (!holdout::GM::s || !holdout::AccountManager::instance) {
    std::fprintf(stderr, "holdout-kill-saver: no game manager\n");
    return 1;
  }
  auto& account = *holdout::AccountManager::instance;
  say("loaded " + std::to_string(account.CountMoney()));
  for (;;) {
    const int next = account.CountMoney() + 1;
    account.CountMoney(next);
    say("try " + std::to_string(next));
    if (holdout::GM::s->SaveProgress()) say("saved " + std::to_string(next));
  }
}
