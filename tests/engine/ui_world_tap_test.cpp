// Presses no interface element takes go to the world: through the camera to the collider
// under the finger, and from the driver's tapworld straight to those world coordinates.
#include <gtest/gtest.h>

#include "engine/core/driver.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render_test_support.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

class Tapped final : public eng::Behaviour {
  ENG_COMPONENT(Tapped)
 public:
  int taps = 0;
  void onTap() override { ++taps; }
};

class UiWorldTap : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    eng::installPhysics(engine(), {});
    eng::installUi(engine(), {});
    ui = engine().system<eng::UiSystem>();
    makeCamera({0, 0});
    auto& building = world().create("Building");
    building.transform().setPosition({3, 2, 0});
    building.add<eng::BoxCollider2D>(eng::Vec2{2, 2});
    tapped = &building.add<Tapped>();
    frames(1);
  }
  // A finger down and up at a window point, between frames as the platform would report.
  void tap(eng::Vec2 window) {
    struct Finger final : eng::System {
      eng::Engine& e;
      eng::Vec2 at;
      bool done = false;
      Finger(eng::Engine& en, eng::Vec2 p) : e(en), at(p) {}
      const char* name() const override { return "finger"; }
      void beginFrame() override {
        if (done) return;
        e.input().pointerDown(5, at);
        e.input().pointerUp(5, at);
        done = true;
      }
    };
    engine().addSystem<Finger>(engine(), window);
    frames(1);
  }
  eng::UiSystem* ui = nullptr;
  Tapped* tapped = nullptr;
};

TEST_F(UiWorldTap, AFingerOnTheWorldTapsTheColliderThereUnlessTheInterfaceIsOnTop) {
  // World (3, 2) is 64 px per metre right of and above the canvas centre.
  eng::Vec2 onBuilding{640 + 3 * 64, 360 - 2 * 64};
  tap(onBuilding);
  EXPECT_EQ(tapped->taps, 1);
  tap({100, 100});
  EXPECT_EQ(tapped->taps, 1);

  auto& hud = world().create("HUD");
  hud.add<eng::Canvas>();
  auto& panel = world().create("Panel", &hud);
  panel.add<eng::RectTransform>().stretch();
  panel.add<eng::Image>();
  tap(onBuilding);
  EXPECT_EQ(tapped->taps, 1);
}

TEST_F(UiWorldTap, TapworldTapsAtWorldCoordinates) {
  eng::ScriptDriver d(engine());
  eng::addUiCommands(d);
  std::string err;
  ASSERT_TRUE(d.load("tapworld 3.5 2.5\nframes 1\ntapworld -3 2\nframes 1\n", &err)) << err;
  ASSERT_EQ(d.run(&err), 0) << err;
  EXPECT_EQ(tapped->taps, 1);
}

}  // namespace
