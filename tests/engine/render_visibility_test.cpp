// Became-visible and became-invisible: edges of "listed, enabled and inside the main camera's
// view", delivered to the object's behaviours. Switching the object off counts as leaving the
// view; tearing it down says nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/render_test_support.hpp"

namespace {

class Watcher : public eng::Behaviour {
  ENG_COMPONENT(Watcher)
 public:
  std::vector<std::string>* log = nullptr;
  void onBecameVisible() override { log->push_back("visible"); }
  void onBecameInvisible() override { log->push_back("invisible"); }
};

class RenderVisibility : public render_test::RenderTest {
 protected:
  eng::SpriteRenderer& makeZombie(eng::Vec2 at) {
    auto& g = world().create("zombie");
    g.transform().setPosition({at.x, at.y, 0});
    auto& w = g.add<Watcher>();
    w.log = &events;
    auto& s = g.add<eng::SpriteRenderer>();
    s.sprite = rs->atlases().placeholder("zombies/body");  // one unit square
    return s;
  }
  std::vector<std::string> take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(RenderVisibility, EdgesOnlyAsTheCameraMoves) {
  auto& cam = makeCamera({0, 0});  // sees x in [-10, 10]
  auto& z = makeZombie({12, 0});
  frames(2);
  EXPECT_EQ(take(), Events{});
  EXPECT_FALSE(z.isVisible());

  struct Step {
    float cameraX;
    Events expected;
  };
  const Step steps[] = {
      {2.0f, {"visible"}},      // the zombie's left edge (11.5) is inside the view (to 12)
      {3.0f, {}},               // still inside: no repeat
      {1.4f, {"invisible"}},    // the view ends at 11.4
      {1.6f, {"visible"}},
  };
  for (const auto& s : steps) {
    cam.transform().setPosition({s.cameraX, 0, -10});
    frames(3);
    EXPECT_EQ(take(), s.expected) << "camera at " << s.cameraX;
  }
}

TEST_F(RenderVisibility, DeactivationAndDisablingCountAsInvisible) {
  makeCamera();
  auto& z = makeZombie({0, 0});
  frames(1);
  EXPECT_EQ(take(), Events{"visible"});

  z.gameObject().setActive(false);
  EXPECT_EQ(take(), Events{"invisible"}) << "at once, not a frame later";
  EXPECT_FALSE(z.isVisible());
  EXPECT_EQ(rs->rendererCount(), 0u);
  frames(2);
  EXPECT_EQ(take(), Events{});

  z.gameObject().setActive(true);
  EXPECT_EQ(rs->rendererCount(), 1u);
  frames(1);
  EXPECT_EQ(take(), Events{"visible"});

  z.enabled = false;
  frames(1);
  EXPECT_EQ(take(), Events{"invisible"});
  z.enabled = true;
  frames(1);
  EXPECT_EQ(take(), Events{"visible"});

  // A parent switched off takes the child out of sight too.
  auto& parent = world().create("group");
  z.gameObject().setParent(&parent);
  parent.setActive(false);
  EXPECT_EQ(take(), Events{"invisible"});
}

TEST_F(RenderVisibility, TeardownAndMissingCameraStayQuiet) {
  auto& cam = makeCamera();
  auto& z = makeZombie({0, 0});
  auto& other = makeZombie({1, 0});
  frames(1);
  EXPECT_EQ(take(), (Events{"visible", "visible"}));

  world().destroy(&other.gameObject());
  frames(1);
  EXPECT_EQ(take(), Events{});
  EXPECT_EQ(rs->rendererCount(), 1u);

  // Without a camera nothing is in view.
  world().destroyImmediate(&cam.gameObject());
  frames(1);
  EXPECT_EQ(take(), Events{"invisible"});
  EXPECT_FALSE(z.isVisible());
}

TEST_F(RenderVisibility, CopiesOfATemplateStartUnseenAndJoinTheList) {
  makeCamera();
  auto& prefab = world().createTemplate("zombie prefab");
  prefab.add<Watcher>().log = &events;
  prefab.add<eng::SpriteRenderer>().sprite = rs->atlases().placeholder("zombies/body");
  frames(1);
  EXPECT_EQ(rs->rendererCount(), 0u) << "a template never draws";
  auto& a = world().instantiate(prefab, nullptr, eng::Vec3{0, 0, 0});
  auto& b = world().instantiate(prefab, nullptr, eng::Vec3{40, 0, 0});
  for (auto* g : {&a, &b}) g->get<Watcher>()->log = &events;
  EXPECT_EQ(rs->rendererCount(), 2u);
  frames(1);
  EXPECT_EQ(take(), Events{"visible"});
  EXPECT_TRUE(a.get<eng::SpriteRenderer>()->isVisible());
  EXPECT_FALSE(b.get<eng::SpriteRenderer>()->isVisible());
}

TEST_F(RenderVisibility, OnlyVisibleRenderersAreDrawn) {
  makeCamera();
  makeZombie({0, 0});
  makeZombie({30, 0});
  makeZombie({-3, 2});
  frames(1);
  EXPECT_EQ(rs->stats().items, 2u);
  EXPECT_EQ(rs->stats().batches, 1u);
}

}  // namespace

namespace {

// A character whose figure is a child object: the logic on the parent hears the figure's edges
// when the figure says so, and only then.
TEST_F(RenderVisibility, AFigureTellsItsParentWhenAsked) {
  auto& cam = makeCamera({0, 0});
  std::vector<std::string> parentLog, quietLog;
  auto makeCharacter = [&](const char* name, bool tells, std::vector<std::string>& log) -> eng::GameObject& {
    auto& root = world().create(name);
    root.transform().setPosition({12, 0, 0});
    root.add<Watcher>().log = &log;
    auto& figure = world().create("Skeleton", &root);
    auto& s = figure.add<eng::SpriteRenderer>();
    s.sprite = rs->atlases().placeholder("zombies/body");
    s.visibilityToParent = tells;
    return root;
  };
  auto& telling = makeCharacter("shooter", true, parentLog);
  makeCharacter("plain", false, quietLog);
  frames(2);
  cam.transform().setPosition({3, 0, -10});
  frames(2);
  EXPECT_EQ(parentLog, Events{"visible"});
  telling.setActive(false);
  frames(1);
  EXPECT_EQ(parentLog, (Events{"visible", "invisible"})) << "switching the character off is leaving the view";
  EXPECT_EQ(quietLog, Events{});
}

}  // namespace

namespace {

// Whatever a became-visible hook does to the figures after it in the same frame: one switched
// off or torn down hears nothing, one switched on waits for the next frame, and the figures
// before the hook have already been told.
class SwitchOnSight : public eng::Behaviour {
  ENG_COMPONENT(SwitchOnSight)
 public:
  std::vector<std::string>* log = nullptr;
  eng::GameObject* switchOff = nullptr;
  eng::GameObject* tearDown = nullptr;
  eng::GameObject* switchOn = nullptr;
  void onBecameVisible() override {
    log->push_back(gameObject().name() + " visible");
    if (switchOff) switchOff->setActive(false);
    if (tearDown) gameObject().world().destroyImmediate(tearDown);
    if (switchOn) switchOn->setActive(true);
    switchOff = tearDown = switchOn = nullptr;
  }
  void onBecameInvisible() override { log->push_back(gameObject().name() + " invisible"); }
};

TEST_F(RenderVisibility, AHookChangingTheFiguresAfterItIsHeardInOrder) {
  auto& cam = makeCamera({40, 0});  // nothing in view yet
  std::vector<std::string> log;
  auto figure = [&](const char* name, float x) -> eng::GameObject& {
    auto& g = world().create(name);
    g.transform().setPosition({x, 0, 0});
    g.add<SwitchOnSight>().log = &log;
    g.add<eng::SpriteRenderer>().sprite = rs->atlases().placeholder("zombies/body");
    return g;
  };
  figure("first", -2);
  auto& hook = figure("hook", -1);
  auto& off = figure("off", 0);
  auto& gone = figure("gone", 1);
  auto& later = figure("later", 2);
  figure("last", 3);
  later.setActive(false);
  frames(1);
  auto* s = hook.get<SwitchOnSight>();
  s->switchOff = &off;
  s->tearDown = &gone;
  s->switchOn = &later;

  cam.transform().setPosition({0, 0, -10});
  frames(1);
  EXPECT_EQ(log, (Events{"first visible", "hook visible", "last visible"}));
  frames(1);
  EXPECT_EQ(log, (Events{"first visible", "hook visible", "last visible", "later visible"}));
  EXPECT_FALSE(off.get<eng::SpriteRenderer>()->isVisible());
}

}  // namespace
