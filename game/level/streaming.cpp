#include "game/level/streaming.hpp"

#include <unordered_set>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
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
    return fromText(std::string(r->read->bytes.begin(), r->read->bytes.end()), r->read->path, parent);
  }

  eng::GameObject* buildNow(const std::string& path, eng::GameObject& parent) override {
    auto text = eng::resources().readText(mapFile(path));
    return text ? fromText(*text, mapFile(path), parent) : nullptr;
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
    eng::log::error("AsynLoadMngZ2 \"" + dirName + "\": piece " + std::to_string(i) + " (" + piecePath(i) +
                    ") is missing; the level goes on without it");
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
  while (i1 < i2 && slotX(i1) < h - Dmax) drop(i1++);
  while (i2 > i1 && slotX(i2) > h + Dmax) drop(i2--);
}

void AsynLoadMngZ2::syncPass() {
  const float h = heroX();
  while (i1 > 0 && slotX(i1) >= h - Dmin && loadNow(i1 - 1)) --i1;
  while (i1 < i2 && slotX(i1) < h - Dmax) drop(i1++);
  while (i2 < imax && slotX(i2) <= h + Dmin && loadNow(i2 + 1)) ++i2;
  while (i2 > i1 && slotX(i2) > h + Dmax) drop(i2--);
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

void AsynLoadMngZ2::backgroundPass() {
  const float h = heroX();
  if (!bL && i1 > 0 && slotX(i1) >= h - Dmin && !missing_.count(i1 - 1)) {
    wantLeft = i1 - 1;
    if (source_->exists(piecePath(wantLeft))) {
      resLeft = source_->request(piecePath(wantLeft));
      bL = true;
    } else {
      missing_.insert(wantLeft);
      eng::log::error("AsynLoadMngZ2 \"" + dirName + "\": piece " + std::to_string(wantLeft) + " (" +
                      piecePath(wantLeft) + ") is missing; the level goes on without it");
    }
  }
  if (bL && resLeft && resLeft->done()) {
    bL = false;
    auto req = std::move(resLeft);
    // Put in only next to the window as it is now; a load the window has moved away from is
    // dropped (the piece would land in the wrong slot, or twice).
    if (wantLeft == i1 - 1 && !usable(wantLeft)) {
      if (auto* piece = source_->build(req, gameObject())) {
        put(wantLeft, piece);
        --i1;
      }
    }
  }
  unloadPass(heroX());
  if (!bR && i2 < imax && slotX(i2) <= h + Dmin && !missing_.count(i2 + 1)) {
    wantRight = i2 + 1;
    if (source_->exists(piecePath(wantRight))) {
      resRight = source_->request(piecePath(wantRight));
      bR = true;
    } else {
      missing_.insert(wantRight);
      eng::log::error("AsynLoadMngZ2 \"" + dirName + "\": piece " + std::to_string(wantRight) + " (" +
                      piecePath(wantRight) + ") is missing; the level goes on without it");
    }
  }
  if (bR && resRight && resRight->done()) {
    bR = false;
    auto req = std::move(resRight);
    if (wantRight == i2 + 1 && !usable(wantRight)) {
      if (auto* piece = source_->build(req, gameObject())) {
        put(wantRight, piece);
        ++i2;
      }
    }
  }
  unloadPass(heroX());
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

void AsynLoadMngZ2::onLowMemory() {
  if (source_) source_->releaseUnused();
}

}  // namespace holdout
