#include "app/systems.hpp"

#include "app/options.hpp"
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"

void installSystems(eng::Engine&, const RunOptions&) {}

void installDriverCommands(eng::ScriptDriver&, const RunOptions&) {}
