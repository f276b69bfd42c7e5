#pragma once
// A headless engine with the interface installed, a way to put fingers and the mouse on the
// window between frames, and small builders for canvases and controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/platform/input.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "support/engine_fixture.hpp"

namespace ui_testing {

// Pointer events for the next frame, applied after the input's own frame start (as the
// platform's events would be).
class PointerFeeder final : public eng::System {
 public:
  explicit PointerFeeder(eng::Engine& e) : engine_(e) {}
  const char* name() const override { return "pointer feeder"; }
  void beginFrame() override {
    for (auto& ev : pending_) {
      if (ev.down)
        engine_.input().pointerDown(ev.id, ev.pos);
      else
        engine_.input().pointerUp(ev.id, ev.pos);
    }
    pending_.clear();
  }
  void queue(int id, eng::Vec2 windowPos, bool down) { pending_.push_back({id, windowPos, down}); }

 private:
  struct Ev {
    int id;
    eng::Vec2 pos;
    bool down;
  };
  eng::Engine& engine_;
  std::vector<Ev> pending_;
};

// Counts what a button reports.
struct Counts {
  int press = 0, release = 0, click = 0;
  void watch(eng::Button& b) {
    b.onPress.add([this] { ++press; });
    b.onRelease.add([this] { ++release; });
    b.onClick.add([this] { ++click; });
  }
  bool operator==(const Counts&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{press " << c.press << ", release " << c.release << ", click " << c.click << "}";
}

class UiTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::installUi(engine(), {});
    ui = engine().system<eng::UiSystem>();
    feeder = &engine().addSystem<PointerFeeder>(engine());
  }

 public:
  // Builders are public so table cases can build scenes through the fixture.
  eng::GameObject& canvas(const std::string& name = "HUD", int sortOrder = 0) {
    auto& go = world().create(name);
    go.add<eng::Canvas>().sortOrder = sortOrder;
    return go;
  }
  // An element centred at a point of the canvas (canvas pixels, y down) with a size.
  eng::GameObject& element(eng::GameObject& parent, const std::string& name, eng::Vec2 centre, eng::Vec2 size) {
    auto& go = world().create(name, &parent);
    auto& rt = go.add<eng::RectTransform>();
    // Anchored at the parent's top-left corner, so positions read as canvas pixels when the
    // parent is the canvas.
    rt.place({0, 1}, {0.5f, 0.5f}, {centre.x, -centre.y}, size);
    return go;
  }
  eng::Button& button(eng::GameObject& parent, const std::string& name, eng::Vec2 centre, eng::Vec2 size = {100, 60}) {
    auto& go = element(parent, name, centre, size);
    go.add<eng::Image>();
    return go.add<eng::Button>();
  }

  // Fingers and the mouse in canvas pixels (the window is the reference size unless a test
  // changes it); they take effect in the next frame.
  void down(int id, eng::Vec2 canvasPos) { feeder->queue(id, ui->canvasToWindow(canvasPos), true); }
  void up(int id, eng::Vec2 canvasPos) { feeder->queue(id, ui->canvasToWindow(canvasPos), false); }

  eng::UiSystem* ui = nullptr;
  PointerFeeder* feeder = nullptr;
};

}  // namespace ui_testing
