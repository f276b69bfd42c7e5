/*
 * Turns the run's options into the engine's install options and adds the render and UI commands
 * for scripts.
 */
#include "app/systems.hpp"

#include "app/options.hpp"
#include "engine/install.hpp"

void installSystems(eng::Engine& engine, const RunOptions& opts) {
  eng::InstallOptions o;
  o.headless = opts.headless;
  eng::installAll(engine, o);
}

void installDriverCommands(eng::ScriptDriver& driver, const RunOptions&) {
  eng::addRenderCommands(driver);
  eng::addUiCommands(driver);
}
