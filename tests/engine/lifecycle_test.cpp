// The object model the game's behaviours rely on: when hooks run, deferred destroy, handles,
// copies and persistence across scene switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "support/engine_fixture.hpp"

namespace {

using testing_support::EngineTest;

// The world creates the recorders, so they reach the running test's list through this pointer. It
// is null outside LifecycleTest, and note then does nothing.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  std::string id;
  void note(const std::string& what) {
    if (g_calls) g_calls->push_back(id + ":" + what);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  // Counted instead of noted, so running frames does not fill the call lists the tests compare.
  void update() override { ++updates; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  int updates = 0;
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls = &calls;
  }
  void TearDown() override {
    // The base goes first: hooks run while it shuts down can still write to calls. The pointer is
    // cleared afterwards because the list dies with the fixture.
    EngineTest::TearDown();
    g_calls = nullptr;
  }
  Recorder& make(const std::string& id, eng::GameObject* parent = nullptr) {
    auto& g = world().create(id, parent);
    auto& r = g.add<Recorder>();
    // The id is set after add, so a hook that runs inside add is noted with an empty name. Tests
    // that check the names of creation hooks therefore build in a batch or a scene, or copy a
    // template.
    r.id = id;
    return r;
  }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, CreationRunsOnlyAtFirstActivation) {
  eng::GameObject* hidden = nullptr;
  {
    // Creation hooks wait for the end of this scope, and by then the object is already inactive.
    eng::Batch b(world());
    auto& g = world().create("bullet");
    g.setActive(false);
    g.add<Recorder>().id = "bullet";
    hidden = &g;
  }
  frames(3);
  EXPECT_TRUE(calls.empty()) << "an inactive object gets no hooks";
  hidden->setActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"bullet:awake", "bullet:enable"}));
  // The first active frame brings start. Switching off and on afterwards notes disable and enable
  // at once, without another frame.
  frames(1);
  hidden->setActive(false);
  hidden->setActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"bullet:awake", "bullet:enable", "bullet:start", "bullet:disable",
                                             "bullet:enable"}))
      << "awake and start run once; enable/disable follow the active flag";
}

TEST_F(LifecycleTest, EveryCreationOfALoadedSceneRunsBeforeAnyFirstFrameCall) {
  engine().scenes().add("Two", [this](eng::World&) {
    make("a");
    make("b");
    // c becomes a child of a, which find can already return while the scene is still being built.
    make("c", &world().find("a")->root());
  });
  engine().scenes().load("Two");
  frames(1);  // switches at the end of this frame
  frames(1);
  // Three objects with awake, enable and start each make nine calls. The first six must be free of
  // any start, and the seventh is the start of a, the first one created.
  ASSERT_EQ(calls.size(), 9u);
  std::vector<std::string> firstSix(calls.begin(), calls.begin() + 6);
  for (auto& c : firstSix) EXPECT_EQ(c.find("start"), std::string::npos) << c;
  EXPECT_EQ(calls[6], "a:start");
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotEnabled) {
  {
    eng::Batch b(world());
    auto& r = make("quiet");
    // This switches off the component, not its object. The object is active, so awake runs, but
    // enable and start do not come even after two frames.
    r.setEnabled(false);
  }
  frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"quiet:awake"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
  auto& parent = make("parent");
  auto& child = make("child", &parent.gameObject());
  frames(1);
  // Drops the creation hooks, leaving the list for what destruction adds.
  calls.clear();
  eng::Ref<Recorder> parentRef(parent), childRef(child);
  eng::Ref<eng::GameObject> childObj(child.gameObject());

  world().destroy(&parent.gameObject());
  EXPECT_EQ(world().find("parent"), &parent.gameObject()) << "still findable until the frame ends";
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(calls.empty());

  // After this frame the plain references parent and child point at destroyed objects, so only the
  // Refs may be asked.
  frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childObj);
  EXPECT_EQ(world().find("parent"), nullptr);
  // Disable runs through the whole tree, parent first, before the first destroy, so no object is
  // destroyed while its child is still enabled.
  EXPECT_EQ(calls, (std::vector<std::string>{"parent:disable", "child:disable", "parent:destroy", "child:destroy"}));
}

TEST_F(LifecycleTest, RefToADestroyedComponentReadsEmpty) {
  auto& r = make("x");
  // A Ref converts to one of a base class and still follows the same component, so it empties
  // together with it.
  eng::Ref<eng::Behaviour> asBase = eng::Ref<Recorder>(r);
  world().destroy(&r);
  EXPECT_TRUE(asBase);
  frames(1);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(asBase.get(), nullptr);
  EXPECT_TRUE(world().find("x")) << "destroying a component leaves its object";
}

// A singleton that survives scene loads; a second copy brought by a reloaded scene removes itself.
class Keeper final : public eng::Behaviour {
  ENG_COMPONENT(Keeper)
 public:
  // Static, so it outlives worlds and tests; the test resets it and both counters before use.
  static inline eng::Ref<Keeper> s;
  static inline int awakes = 0;
  static inline int starts = 0;
  void start() override { ++starts; }
  void awake() override {
    ++awakes;
    // The first keeper finds s empty and claims it. A second finds another keeper there and must
    // return before the assignment, or s would point at an object about to go.
    if (s && s.get() != this) {
      gameObject().world().destroy(&gameObject());
      return;
    }
    s = this;
    gameObject().world().dontDestroyOnLoad(gameObject());
  }
};

TEST_F(LifecycleTest, PersistentObjectSurvivesASwitchAndASecondCopyDestroysItself) {
  Keeper::s.reset();
  Keeper::awakes = 0;
  Keeper::starts = 0;
  engine().scenes().add("Menu", [](eng::World& w) {
    w.create("GM").add<Keeper>();
    w.create("MenuOnly");
  });
  engine().scenes().add("Base", [](eng::World& w) { w.create("BaseOnly"); });
  engine().scenes().load("Menu");
  // The first frame ends with the switch; the second runs in the new scene and brings start.
  frames(2);
  eng::Ref<Keeper> first = Keeper::s;
  ASSERT_TRUE(first);
  engine().scenes().load("Base");
  frames(2);
  EXPECT_TRUE(first);
  EXPECT_FALSE(world().find("MenuOnly"));
  EXPECT_TRUE(world().find("BaseOnly"));
  engine().scenes().load("Menu");
  frames(2);
  // The original and the copy each awoke. The copy was destroyed before its first frame, so starts
  // stays at 1.
  EXPECT_EQ(Keeper::awakes, 2);
  EXPECT_EQ(Keeper::starts, 1) << "the copy that removed itself never reached its first frame";
  EXPECT_EQ(Keeper::s, first);
  int keepers = 0;
  // Walks the world's objects to show that the copy is gone, not merely unreferenced by s.
  world().forEachObject([&](eng::GameObject& g) { keepers += g.get<Keeper>() ? 1 : 0; });
  EXPECT_EQ(keepers, 1);
  Keeper::s.reset();
}

class Holder final : public eng::Behaviour {
  ENG_COMPONENT(Holder)
 public:
  eng::Ref<eng::GameObject> trigger;
  eng::Ref<eng::GameObject> outside;
  int health = 10;
  // Each handle that may point into the copied tree has to be passed to the map. One whose target
  // was copied moves to the copy; one pointing elsewhere is left alone, so both fields can be
  // passed without knowing which case applies.
  void remapRefs(const eng::CloneMap& m) override {
    m.remap(trigger);
    m.remap(outside);
  }
};

TEST_F(LifecycleTest, CopiesGetFreshLifecyclesAndPointIntoTheirOwnTree) {
  auto& outside = world().create("Player");
  auto& tpl = world().createTemplate("Zombie");
  // A child of a template belongs to the template: it is copied along with it and stays dormant
  // until then.
  auto& trig = world().create("Trigger", &tpl);
  auto& h = tpl.add<Holder>();
  h.trigger = &trig;
  h.outside = &outside;
  h.health = 25;
  tpl.add<Recorder>().id = "tpl";
  frames(1);
  EXPECT_TRUE(calls.empty()) << "templates never run";
  EXPECT_EQ(world().find("Zombie"), nullptr);

  auto& copy = world().instantiate(tpl, nullptr, eng::Vec3{3, 1, 0});
  // The copied id is already in place when awake runs, otherwise the name here would be empty.
  EXPECT_EQ(calls, (std::vector<std::string>{"tpl:awake", "tpl:enable"})) << "a copy is created at once";
  auto* ch = copy.get<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->health, 25);
  EXPECT_EQ(ch->trigger.get(), copy.findChild("Trigger"));
  EXPECT_NE(ch->trigger.get(), &trig);
  EXPECT_EQ(ch->outside.get(), &outside) << "handles outside the copied tree stay";
  EXPECT_FLOAT_EQ(copy.transform().position().x, 3.f);
}

TEST_F(LifecycleTest, ObjectsBuiltInABatchAreFindableByNameAndTagWhileActive) {
  {
    eng::Batch b(world());
    auto& m = world().create("Managers");
    m.setTag("Player");
    world().create("Bullets", &m).setActive(false);
    // Names resolve while the batch is still open, before its creation hooks are due.
    EXPECT_EQ(world().find("Managers"), &m);
  }
  EXPECT_NE(world().findWithTag("Player"), nullptr);
  EXPECT_EQ(world().find("Bullets"), nullptr) << "find sees active objects only";
  EXPECT_NE(world().find("Managers")->findChild("Bullets"), nullptr) << "child lookup sees inactive ones";
}

TEST_F(LifecycleTest, ComponentLookupByBaseClassThroughParentsAndChildren) {
  auto& root = make("root");
  auto& mid = world().create("mid", &root.gameObject());
  auto& leaf = make("leaf", &mid);
  leaf.gameObject().setActive(false);
  // mid has no Recorder of its own, so the search climbs to root.
  EXPECT_EQ(mid.getInParent<Recorder>(), &root);
  // The search downwards begins with the object itself. Inactive objects are passed over unless
  // true is given, which is why leaf is missed first and found afterwards.
  EXPECT_EQ(root.gameObject().getInChildren<Recorder>(), &root);
  EXPECT_EQ(mid.getInChildren<Recorder>(), nullptr);
  EXPECT_EQ(mid.getInChildren<Recorder>(true), &leaf);
  // root and leaf, each through the base class; mid carries no behaviour.
  EXPECT_EQ(root.gameObject().getAllInChildren<eng::Behaviour>(true).size(), 2u);
  EXPECT_EQ(world().findObjectOfType<Recorder>(), &root);
  EXPECT_EQ(world().findObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, HiddenObjectsRunNoPerFrameHooks) {
  auto& r = make("walker");
  frames(3);
  EXPECT_EQ(r.updates, 3) << "start, then update, from the first frame on";
  r.gameObject().setActive(false);
  frames(3);
  EXPECT_EQ(r.updates, 3);
}

TEST(Transform, HalfTurnAboutYMirrorsAndEulerZReadsInRange) {
  eng::Engine e;
  auto& g = e.world().create("hero");
  auto& gun = e.world().create("gun", &g);
  gun.transform().setLocalPosition({1, 0, 0});
  EXPECT_FALSE(gun.transform().mirrored());
  g.transform().setLocalEulerAngles({0, 180, 0});
  EXPECT_TRUE(gun.transform().mirrored());
  // Half a turn about Y takes the local offset (1, 0, 0) to (-1, 0, 0).
  EXPECT_NEAR(gun.transform().position().x, -1.f, 1e-5);
  g.transform().setLocalEulerAngles({0, 0, -90});
  // Set as -90, read back as 270: the angle comes out as its positive equivalent.
  EXPECT_NEAR(g.transform().eulerAngles().z, 270.f, 1e-3);
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
  eng::Engine e;
  auto& a = e.world().create("a");
  auto& b = e.world().create("b");
  a.transform().setPosition({5, 2, 0});
  b.transform().setPosition({1, 1, 0});
  b.transform().setLocalEulerAngles({0, 0, 90});
  // With true, the local pose is recomputed: seen from b, at (1, 1) and turned 90 degrees, the
  // point (5, 2) is (1, -4). The world position must not change, here or when the parent is
  // removed again.
  a.setParent(&b, true);
  EXPECT_NEAR(a.transform().position().x, 5.f, 1e-4);
  EXPECT_NEAR(a.transform().position().y, 2.f, 1e-4);
  a.setParent(nullptr, true);
  EXPECT_NEAR(a.transform().position().x, 5.f, 1e-4);
  EXPECT_EQ(a.parent(), nullptr);
}

}  // namespace
