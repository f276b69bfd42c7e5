#pragma once
// Installs the engine systems (physics, animation, drawing, UI, audio) for a run.
namespace eng {
class Engine;
class ScriptDriver;
}  // namespace eng

struct RunOptions;

void installSystems(eng::Engine& engine, const RunOptions& opts);
void installDriverCommands(eng::ScriptDriver& driver, const RunOptions& opts);
