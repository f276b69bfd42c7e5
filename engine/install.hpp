#pragma once
// Each engine system installs itself into an engine (and its script-driver commands).
#include <string>

namespace eng {
class Engine;
class ScriptDriver;

struct InstallOptions {
  bool headless = true;
};

void installPhysics(Engine& engine, const InstallOptions& o);
void installAnimation(Engine& engine, const InstallOptions& o);
void installRender(Engine& engine, const InstallOptions& o);
void installUi(Engine& engine, const InstallOptions& o);
void installAudio(Engine& engine, const InstallOptions& o);
// All of the above, in frame-loop order.
void installAll(Engine& engine, const InstallOptions& o);

void addRenderCommands(ScriptDriver& driver);
void addUiCommands(ScriptDriver& driver);

}  // namespace eng
