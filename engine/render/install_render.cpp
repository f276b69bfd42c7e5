#include "engine/anim/anim_assets.hpp"
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/install.hpp"
#include "engine/render/render_system.hpp"

namespace eng {

void installRender(Engine& engine, const InstallOptions& o) {
  if (!engine.system<RenderSystem>()) engine.addSystem<RenderSystem>(engine, o.headless);
  // Rigs name their pictures by atlas region; they find them in whichever engine is current, so
  // a rig never reaches a render system that is gone (tests make and drop engines).
  if (!hasSpriteSource())
    setSpriteSource([](std::string_view name) -> Sprite {
      if (!Engine::exists()) return {};
      auto* rs = Engine::current().system<RenderSystem>();
      if (!rs || !rs->atlases().has(name)) return {};
      return rs->atlases().sprite(name);
    });
}

void addRenderCommands(ScriptDriver& driver) {
  Engine* e = &driver.engine();
  driver.addCommand("screenshot",
                    {1, 1, "screenshot FILE.png",
                     [](const std::vector<std::string>& a) {
                       const std::string& f = a[0];
                       bool png = f.size() > 4 && (f.compare(f.size() - 4, 4, ".png") == 0 ||
                                                   f.compare(f.size() - 4, 4, ".PNG") == 0);
                       return png ? std::string() : "\"" + f + "\" is not a .png file name";
                     },
                     [e](const std::vector<std::string>& a) {
                       auto* rs = e->system<RenderSystem>();
                       if (!rs) return std::string("drawing is not installed");
                       return rs->screenshot(a[0]);
                     }});
}

}  // namespace eng
