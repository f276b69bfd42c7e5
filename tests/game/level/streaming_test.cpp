// The streamed level's window: loads one piece per side at a time as the survivor nears it,
// destroys pieces left far behind, reloads them on the way back, and never lets a late load
// corrupt the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/level/streaming.hpp"
#include "support/engine_fixture.hpp"

namespace holdout::test {
namespace {

// Piece n stands at n * 20.48; loads finish when the test says so (or at once when told to).
class FakePieces final : public PieceSource {
 public:
  struct Req final : Request {
    std::string path;
    bool finished = false;
    bool done() const override { return finished; }
  };
  std::set<std::string> missing;
  bool instant = true;
  std::map<std::string, std::shared_ptr<Req>> pending;
  int built = 0;

  bool exists(const std::string& path) const override { return !missing.count(path); }
  std::shared_ptr<Request> request(const std::string& path) override {
    auto r = std::make_shared<Req>();
    r->path = path;
    r->finished = instant;
    pending[path] = r;
    return r;
  }
  eng::GameObject* build(const std::shared_ptr<Request>& req, eng::GameObject& parent) override {
    return buildNow(static_cast<Req&>(*req).path, parent);
  }
  eng::GameObject* buildNow(const std::string& path, eng::GameObject& parent) override {
    const int i = std::stoi(path.substr(path.rfind('p') + 1));
    auto& go = parent.world().create(path, &parent);
    go.transform().setPosition({AsynLoadMngZ2::kPieceWidth * float(i), 0, 0});
    ++built;
    return &go;
  }
  void finish(const std::string& path) {
    if (auto it = pending.find(path); it != pending.end()) it->second->finished = true;
  }
};

class StreamingTest : public testing_support::EngineTest {
 protected:
  AsynLoadMngZ2& manager(int imax, float heroX = 0, bool hero = true) {
    if (hero) {
      ruvel = &world().create("Ruvel");
      ruvel->transform().setPosition({heroX, 0, 0});
    }
    auto& go = world().create("Level010");
    auto& m = go.add<AsynLoadMngZ2>();
    m.imax = imax;
    auto src = std::make_unique<FakePieces>();
    pieces = src.get();
    m.setSource(std::move(src));
    return m;
  }
  void heroTo(float x) { ruvel->transform().setPosition({x, 0, 0}); }
  // The window holds exactly [i1, i2], each slot its own piece.
  static void expectWindow(const AsynLoadMngZ2& m, int lo, int hi) {
    EXPECT_EQ(m.i1, lo);
    EXPECT_EQ(m.i2, hi);
    for (int i = 0; i < int(m.trObj.size()); ++i) {
      const bool in = i >= lo && i <= hi;
      EXPECT_EQ(bool(m.trObj[std::size_t(i)]), in) << "slot " << i;
      if (in && m.trObj[std::size_t(i)]) {
        EXPECT_EQ(m.trObj[std::size_t(i)]->name(), "Level010/p" + std::to_string(i)) << "slot " << i;
      }
    }
  }
  eng::GameObject* ruvel = nullptr;
  FakePieces* pieces = nullptr;
};

TEST_F(StreamingTest, FirstWindowLoadsAtOnceAndTheReadyCallComesOnceOnTheSecondFrame) {
  auto& m = manager(8);
  frames(1);
  // The next piece comes while the last one stands within 30: piece 1 at 20.48 brings piece 2,
  // piece 2 at 40.96 brings nothing more.
  expectWindow(m, 0, 2);
  EXPECT_EQ(m.readyCalls(), 0);
  frames(1);
  EXPECT_EQ(m.readyCalls(), 1);
  frames(30);
  EXPECT_EQ(m.readyCalls(), 1);
}

TEST_F(StreamingTest, RunningRightLoadsOneAtATimeAndDropsPiecesFarBehind) {
  auto& m = manager(8);
  frames(3);
  std::vector<int> seen;
  for (float x = 0; x <= 170; x += 2) {
    heroTo(x);
    frames(1);
    EXPECT_LE(m.i2 - m.i1, 4) << "at " << x;
    EXPECT_GE(m.i2 * AsynLoadMngZ2::kPieceWidth, std::min(x, 8 * AsynLoadMngZ2::kPieceWidth)) << "the ground under him is there";
  }
  expectWindow(m, 6, 8);
  // Turning back reloads the destroyed pieces from the left in the same way.
  for (float x = 170; x >= 0; x -= 2) {
    heroTo(x);
    frames(1);
  }
  frames(2);
  expectWindow(m, 0, 2);
  EXPECT_EQ(m.loads().front(), 0);
  EXPECT_GT(std::count(m.loads().begin(), m.loads().end(), 2), 1) << "piece 2 came back";
}

TEST_F(StreamingTest, ASinglePieceNeverStreams) {
  auto& m = manager(0);
  frames(10);
  heroTo(100);
  frames(10);
  expectWindow(m, 0, 0);
  EXPECT_EQ(pieces->built, 1);
}

// The window moves on while a right-hand load is still on its way: when it lands, the piece it
// brings is no longer the neighbour and must be dropped, not put into the slot next to i2.
TEST_F(StreamingTest, ALateLoadIsDroppedWhenTheWindowHasMovedOn) {
  auto& m = manager(8);
  frames(3);
  pieces->instant = false;
  heroTo(20);  // piece 2 (40.96) comes within 30: the load of piece 3 starts
  frames(1);
  ASSERT_TRUE(m.bR);
  EXPECT_EQ(m.wantRight, 3);
  // He turns and runs far left before it lands: the right side unloads down to piece 0.
  heroTo(-60);
  frames(1);
  expectWindow(m, 0, 0);
  pieces->finish("Level010/p3");
  frames(1);
  expectWindow(m, 0, 0);
  EXPECT_FALSE(m.bR);
  // Back where he was, pieces 1, 2 and 3 load properly, one at a time.
  pieces->instant = true;
  heroTo(20);
  frames(6);
  expectWindow(m, 0, 3);
}

TEST_F(StreamingTest, OutrunningTheLoadsKeepsAPieceAndNeverPassesTheOtherEnd) {
  auto& m = manager(8);
  frames(3);
  pieces->instant = false;
  heroTo(400);
  frames(3);
  EXPECT_EQ(m.i1, m.i2) << "one piece is kept";
  EXPECT_TRUE(m.trObj[std::size_t(m.i1)]);
  pieces->instant = true;
  for (auto& [path, req] : pieces->pending) req->finished = true;
  for (int i = 0; i < 40; ++i) frames(1);
  expectWindow(m, 8, 8);
}

TEST_F(StreamingTest, MissingPiecesAndFoldersAreNamedAndTheLevelGoesOn) {
  {
    auto& m = manager(4);
    pieces->missing = {"Level010/p2"};
    frames(3);
    heroTo(30);
    frames(3);
    EXPECT_TRUE(logs->containsSubstring("AsynLoadMngZ2 \"Level010\": piece 2 (Level010/p2) is missing"));
    expectWindow(m, 0, 1);
    heroTo(80);
    frames(5);
    EXPECT_EQ(m.i2, 1) << "the window never grows past a hole";
    world().destroy(&m.gameObject());
    world().destroy(ruvel);
    frames(1);
  }
  {
    auto& m = manager(-1);
    frames(3);
    EXPECT_TRUE(logs->containsSubstring("AsynLoadMngZ2 \"Level010\": imax is -1"));
    EXPECT_EQ(m.readyCalls(), 1) << "the loading screen still hears the level is ready";
    world().destroy(&m.gameObject());
    world().destroy(ruvel);
    frames(1);
  }
  {
    auto& m = manager(3, 0, false);
    frames(3);
    EXPECT_TRUE(logs->containsSubstring("AsynLoadMngZ2 \"Level010\": no object named \"Ruvel\""));
    expectWindow(m, 0, 2);
  }
}

TEST_F(StreamingTest, CompletionsAfterTheManagerIsGoneAreIgnored) {
  auto& m = manager(8);
  frames(3);
  pieces->instant = false;
  heroTo(20);
  frames(1);
  auto keep = pieces->pending["Level010/p3"];
  ASSERT_TRUE(keep);
  world().destroy(&m.gameObject());
  frames(1);
  keep->finished = true;
  frames(3);
  EXPECT_EQ(world().find("Level010/p3"), nullptr);
}

// Zombies, bosses and the survivor stay in the scene while the ground under them comes and
// goes with the pieces: a body standing where no piece is loaded yet must wait where it stands,
// not fall out of the world, and must move again once its piece is in.
TEST_F(StreamingTest, BodiesBeyondTheLoadedPiecesWaitWhereTheyStandUntilTheirGroundIsIn) {
  eng::physics();
  auto body = [&](const char* name, float x, eng::GameObject* parent = nullptr) -> eng::Body2D& {
    auto& go = world().create(name, parent);
    go.transform().setPosition({x, 5, 0});
    auto& b = go.add<eng::Body2D>();
    auto& c = go.add<eng::BoxCollider2D>();
    c.setSize({0.5f, 1.8f});
    return b;
  };
  auto& far = body("FarZombie", 70);    // piece 3, not in the first window [0, 2]
  auto& near = body("NearZombie", 30);  // piece 1, loaded
  auto& floating = body("Floater", 70);
  floating.setGravityScale(0);
  auto& m = manager(8);
  auto& prop = body("PieceProp", 120, &m.gameObject());  // belongs to the pieces themselves
  frames(30);
  expectWindow(m, 0, 2);
  EXPECT_TRUE(far.held());
  EXPECT_NEAR(far.position().y, 5, 1e-4) << "it did not fall through ground that is not there";
  EXPECT_NEAR(far.position().x, 70, 1e-4);
  EXPECT_FALSE(near.held());
  EXPECT_LT(near.position().y, 4) << "over a loaded piece gravity works as ever";
  EXPECT_FALSE(floating.held()) << "what gravity does not pull has nothing to wait for";
  EXPECT_FALSE(prop.held());
  EXPECT_EQ(m.heldCount(), 1);
  // Its own type may change while it waits; it is still held, and the change holds on release.
  far.setVelocity({3, 0});
  frames(2);
  EXPECT_NEAR(far.position().x, 70, 1e-4) << "nothing moves it while its ground is missing";
  EXPECT_EQ(far.type(), eng::BodyType::Dynamic);
  // The survivor comes near: piece 3 loads and the zombie falls onto it like any other.
  heroTo(40);
  frames(3);
  EXPECT_GE(m.i2, 3);
  EXPECT_FALSE(far.held());
  frames(10);
  EXPECT_LT(far.position().y, 5) << "released, it moves again";
  EXPECT_EQ(m.heldCount(), 0);
  // Far behind him the ground goes again, and what stands there waits once more.
  near.setPosition({2, 5});
  heroTo(100);
  for (int i = 0; i < 10; ++i) frames(1);
  ASSERT_GT(m.i1, 0);
  EXPECT_TRUE(near.held());
  // Without the manager nobody would let it go, so going it lets everything go.
  world().destroy(&m.gameObject());
  frames(1);
  EXPECT_FALSE(near.held());
}

// The window loads a piece while its neighbour stands within 30 of the survivor and drops one
// beyond 50; a piece is 20.48 wide, so a survivor standing still in the 0.48 between must keep
// the window as it is rather than load and destroy the same piece frame after frame.
TEST_F(StreamingTest, StandingStillBetweenTheLoadAndDropDistancesLoadsNothingAgain) {
  for (float h : {50.2f, 70.6f, 31.6f}) {
    auto& m = manager(8, h);
    frames(5);
    const std::size_t settled = m.loads().size();
    const int lo = m.i1, hi = m.i2;
    frames(120);
    EXPECT_EQ(m.loads().size(), settled) << "at " << h << ": pieces were loaded again and again";
    expectWindow(m, lo, hi);
    world().destroy(&m.gameObject());
    world().destroy(ruvel);
    frames(1);
  }
}

}  // namespace
}  // namespace holdout::test
