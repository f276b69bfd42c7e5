#include "game/level/streaming.hpp"

#include <limits>
#include <unordered_set>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/render_system.hpp"
#include "game/core/game_manager.hpp"
#include "game/level/map_loader.hpp"
#include "game/level/tiled_map.hpp"

namespace holdout {

namespace {

std::string mapFile(const std::string& piece) { return "maps/" + piece + ".tmj"; }

class MapPieceSource final : public PieceSource {
 public:
  struct Read final : Request {
    std::shared_ptr<eng::AsyncRead> read;
    bool done() const override { return read->done.load(); }
  };

  bool exists(const std::string& path) const override { return eng::resources().exists(mapFile(path)); }

  std::shared_ptr<Request> request(const std::string& path) override {
    auto r = std::make_shared<Read>();
    r->read = eng::resources().readAsync(mapFile(path));
    return r;
  }

  eng::GameObject* build(const std::shared_ptr<Request>& req, eng::GameObject& parent) override {
    auto* r = dynamic_cast<Read*>(req.get());
    if (!r || !r->done() || !r->read->ok) return nullptr;
    eng::GameObject* root = fromText(std::string(r->read->bytes.begin(), r->read->bytes.end()), r->read->path, parent);
    // Its pictures decode in the background while the survivor is still a window away.
    if (root && eng::renderSystem()) eng::renderSystem()->prefetchTextures(*root);
    return root;
  }

  eng::GameObject* buildNow(const std::string& path, eng::GameObject& parent) override {
    auto text = eng::resources().readText(mapFile(path));
    return text ? fromText(*text, mapFile(path), parent) : nullptr;
  }

  // The pictures of pieces that went, and on a low-memory warning whatever nothing draws.
  void releaseUnused() override {
    if (auto* rs = eng::renderSystem()) {
      const std::size_t n = rs->releaseUnusedTextures();
      if (n) eng::log::debug("Streaming let go of " + std::to_string(n) + " textures");
    }
  }

 private:
  static eng::GameObject* fromText(const std::string& text, const std::string& file, eng::GameObject& parent) {
    std::vector<std::string> problems;
    auto map = readTiledMap(text, file, problems);
    for (const auto& p : problems) eng::log::error(p);
    if (!map || !problems.empty()) return nullptr;
    eng::World& w = parent.world();
    const auto old = w.roots();
    const std::unordered_set<eng::GameObject*> before(old.begin(), old.end());
    buildTiledMap(w, *map);
    const float x = map->properties.value("x", 0.f);
    auto& root = w.create(file, &parent);
    root.transform().setPosition({x, 0, 0});
    for (auto* g : w.roots())
      if (!before.count(g) && g != &root) g->setParent(&root, true);
    return &root;
  }
};

}  // namespace

std::unique_ptr<PieceSource> MakeMapPieceSource() { return std::make_unique<MapPieceSource>(); }

float AsynLoadMngZ2::heroX() const { return trHero ? trHero->transform().position().x : 0.f; }

float AsynLoadMngZ2::slotX(int i) const { return trObj[std::size_t(i)]->transform().position().x; }

void AsynLoadMngZ2::put(int i, eng::GameObject* piece) {
  piece->setParent(&gameObject(), true);
  trObj[std::size_t(i)] = piece;
  loads_.push_back(i);
}

bool AsynLoadMngZ2::loadNow(int i) {
  eng::GameObject* piece = source_->exists(piecePath(i)) ? source_->buildNow(piecePath(i), gameObject()) : nullptr;
  if (!piece) {
    logMissing(i);
    return false;
  }
  put(i, piece);
  return true;
}

void AsynLoadMngZ2::drop(int i) {
  if (!usable(i)) return;
  gameObject().world().destroy(trObj[std::size_t(i)].get());
  trObj[std::size_t(i)] = nullptr;
  releasePending_ = true;
}

void AsynLoadMngZ2::unloadPass(float h) {
  // Never past the other end: a survivor who outruns the loads keeps the piece he is on.
  // A piece goes only when the one after it would not ask for it straight back: the loading
  // and dropping distances are 20 apart, a piece is 20.48 wide, and a survivor standing in the
  // 0.48 between would otherwise have it loaded and destroyed every other frame.
  while (i1 < i2 && slotX(i1) < h - Dmax && slotX(i1 + 1) < h - Dmin) drop(i1++);
  while (i2 > i1 && slotX(i2) > h + Dmax && slotX(i2 - 1) > h + Dmin) drop(i2--);
}

void AsynLoadMngZ2::syncPass() {
  const float h = heroX();
  while (i1 > 0 && slotX(i1) >= h - Dmin && loadNow(i1 - 1)) --i1;
  while (i1 < i2 && slotX(i1) < h - Dmax && slotX(i1 + 1) < h - Dmin) drop(i1++);
  while (i2 < imax && slotX(i2) <= h + Dmin && loadNow(i2 + 1)) ++i2;
  while (i2 > i1 && slotX(i2) > h + Dmax && slotX(i2 - 1) > h + Dmin) drop(i2--);
}

void AsynLoadMngZ2::start() {
  dirName = gameObject().name();
  if (!source_) source_ = MakeMapPieceSource();
  if (!trHero) trHero = gameObject().world().find("Ruvel");
  if (!trHero) eng::log::error("AsynLoadMngZ2 \"" + dirName + "\": no object named \"Ruvel\"; pieces stream around x = 0");
  if (imax < 0) {
    eng::log::error("AsynLoadMngZ2 \"" + dirName + "\": imax is " + std::to_string(imax) + "; no pieces to stream");
    broken_ = true;
    return;
  }
  trObj.assign(std::size_t(imax) + 1, nullptr);
  // The window starts at the first piece that is there.
  int first = 0;
  while (first <= imax && !loadNow(first)) ++first;
  if (first > imax) {
    broken_ = true;
    return;
  }
  i1 = i2 = first;
  syncPass();
}

void AsynLoadMngZ2::logMissing(int i) const {
  eng::log::error("AsynLoadMngZ2 \"" + dirName + "\": piece " + std::to_string(i) + " (" + piecePath(i) +
                  ") is missing; the level goes on without it");
}

void AsynLoadMngZ2::startLoad(int want, Side& side) {
  if (side.pending || missing_.count(want)) return;
  side.want = want;
  if (!source_->exists(piecePath(want))) {
    missing_.insert(want);
    logMissing(want);
    return;
  }
  side.req = source_->request(piecePath(want));
  side.pending = true;
}

bool AsynLoadMngZ2::finishLoad(int neighbour, Side& side) {
  if (!side.pending || !side.req || !side.req->done()) return false;
  side.pending = false;
  auto req = std::move(side.req);
  // Put in only next to the window as it is now; a load the window has moved away from is
  // dropped (the piece would land in the wrong slot, or twice).
  if (side.want != neighbour || usable(side.want)) return false;
  eng::GameObject* piece = source_->build(req, gameObject());
  if (!piece) return false;
  put(side.want, piece);
  return true;
}

void AsynLoadMngZ2::backgroundPass() {
  const float h = heroX();
  Side left{bL, wantLeft, resLeft}, right{bR, wantRight, resRight};
  if (i1 > 0 && slotX(i1) >= h - Dmin) startLoad(i1 - 1, left);
  if (finishLoad(i1 - 1, left)) --i1;
  unloadPass(h);
  if (i2 < imax && slotX(i2) <= h + Dmin) startLoad(i2 + 1, right);
  if (finishLoad(i2 + 1, right)) ++i2;
  unloadPass(h);
}

void AsynLoadMngZ2::update() {
  if (delay < 2) {
    ++delay;
    if (delay == 2) {
      ++readyCalls_;
      if (GM::s) GM::s->LevelLoadingComplete();
    }
    return;
  }
  if (releasePending_) {
    releasePending_ = false;
    source_->releaseUnused();
  }
  if (!broken_) backgroundPass();
}

bool AsynLoadMngZ2::groundLoadedAt(float x) const {
  if (broken_ || !usable(i1) || !usable(i2)) return true;
  // The level's own ends are not edges of the window: nothing lies beyond them to wait for.
  const float lo = i1 > 0 ? slotX(i1) : -std::numeric_limits<float>::infinity();
  const float hi = i2 < imax ? slotX(i2) + kPieceWidth : std::numeric_limits<float>::infinity();
  return x >= lo && x < hi;
}

void AsynLoadMngZ2::holdPass() {
  int held = 0;
  eng::GameObject& self = gameObject();
  auto* physics = self.world().engine().system<eng::PhysicsSystem>();
  if (!physics) return;
  physics->forEachBody([&](eng::Body2D& b) {
    bool hold = false;
    if (b.type() == eng::BodyType::Dynamic && b.gravityScale() != 0 && !groundLoadedAt(b.position().x)) {
      hold = true;
      for (const eng::GameObject* o = &b.gameObject(); o; o = o->parent())
        if (o == &self) {
          hold = false;  // a piece's own body comes and goes with its ground
          break;
        }
    }
    if (b.held() != hold) b.setHeld(hold);
    held += hold ? 1 : 0;
  });
  heldCount_ = held;
}

void AsynLoadMngZ2::fixedUpdate() { holdPass(); }

void AsynLoadMngZ2::onDisable() {
  // Without the manager nobody would let them go.
  if (auto* physics = gameObject().world().engine().system<eng::PhysicsSystem>())
    physics->forEachBody([](eng::Body2D& b) { b.setHeld(false); });
  heldCount_ = 0;
}

void AsynLoadMngZ2::onLowMemory() {
  if (source_) source_->releaseUnused();
}

}  // namespace holdout
