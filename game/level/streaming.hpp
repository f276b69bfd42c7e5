#pragma once
// The streamed level's manager: the level's static pieces (each 20.48 m of ground, decor and
// props, "<folder>/p<n>") come into the scene as the survivor nears them and go when he is far
// past. Only the first window loads at once; later pieces load in the background, one per side
// at a time, and are built on the main thread.
//
// Invariants:
// - The window [i1, i2] is contiguous: every slot in it holds a piece, every slot outside it is
//   empty, and it never shrinks below one piece.
// - A background load is put in only if the piece it brings is still the window's neighbour on
//   its side; anything else is dropped, so a late load never fills the wrong slot or a piece
//   that is already there.
// - The level-ready call is made once, on the manager's second frame.
// - Bodies that gravity pulls and that stand outside the loaded pieces (zombies, bosses, the
//   survivor: whatever the scene keeps) are held still before every physics step until the
//   piece under them is in, so nothing falls through ground that is not there yet or any more.
//   Pieces' own bodies are never held; with the first or last piece loaded, nothing beyond
//   that end of the level is.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace holdout {

// Where pieces come from. A request finishes on its own (a worker thread reads it); building
// the piece from a finished request happens on the main thread.
class PieceSource {
 public:
  struct Request {
    virtual ~Request() = default;
    virtual bool done() const = 0;
  };
  virtual ~PieceSource() = default;
  virtual bool exists(const std::string& path) const = 0;
  virtual std::shared_ptr<Request> request(const std::string& path) = 0;
  // The piece's root under parent, or null (the request failed, or the path is missing).
  virtual eng::GameObject* build(const std::shared_ptr<Request>& req, eng::GameObject& parent) = 0;
  virtual eng::GameObject* buildNow(const std::string& path, eng::GameObject& parent) = 0;
  // What nothing in the scene uses any more (the pictures of destroyed pieces) is let go.
  virtual void releaseUnused() {}
};

// Pieces as map files "maps/<folder>/p<n>.tmj", read on the resource worker and built by the
// map loader. A piece root's x is the map property "x" of its file.
std::unique_ptr<PieceSource> MakeMapPieceSource();

class AsynLoadMngZ2 final : public eng::Behaviour {
  ENG_COMPONENT(AsynLoadMngZ2)
 public:
  static constexpr float kPieceWidth = 20.48f;

  int imax = 0;
  float Dmin = 30;
  float Dmax = 50;
  int i1 = 0, i2 = 0;
  bool bL = false, bR = false;
  eng::Ref<eng::GameObject> trHero;
  std::vector<eng::Ref<eng::GameObject>> trObj;
  int delay = 0;
  std::string dirName;
  std::shared_ptr<PieceSource::Request> resLeft, resRight;
  // The piece each pending load was asked for: the window may have moved since.
  int wantLeft = -1, wantRight = -1;

  AsynLoadMngZ2() = default;
  AsynLoadMngZ2(const AsynLoadMngZ2& o) : eng::Behaviour(o), imax(o.imax), Dmin(o.Dmin), Dmax(o.Dmax) {}

  void setSource(std::unique_ptr<PieceSource> s) { source_ = std::move(s); }
  std::string piecePath(int i) const { return dirName + "/p" + std::to_string(i); }
  // Pieces loaded over the manager's life, in order, and how many the ready call was made.
  const std::vector<int>& loads() const { return loads_; }
  int readyCalls() const { return readyCalls_; }
  // Bodies held right now because the ground under them is not loaded.
  int heldCount() const { return heldCount_; }
  // Whether a body standing at x has its piece in the window.
  bool groundLoadedAt(float x) const;

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDisable() override;
  void onLowMemory() override;

 private:
  float heroX() const;
  float slotX(int i) const;
  bool usable(int i) const { return i >= 0 && i < int(trObj.size()) && trObj[std::size_t(i)]; }
  void put(int i, eng::GameObject* piece);
  bool loadNow(int i);
  void drop(int i);
  void unloadPass(float h);
  void syncPass();
  void backgroundPass();
  void holdPass();
  // One side's pending load, as views of that side's fields.
  struct Side {
    bool& pending;
    int& want;
    std::shared_ptr<PieceSource::Request>& req;
  };
  void startLoad(int want, Side& side);
  // True when the finished load went in beside the window.
  bool finishLoad(int neighbour, Side& side);
  void logMissing(int i) const;
  std::unique_ptr<PieceSource> source_;
  std::vector<int> loads_;
  int readyCalls_ = 0;
  int heldCount_ = 0;
  bool broken_ = false;
  bool releasePending_ = false;
  std::set<int> missing_;  // logged once, never asked for again
};

}  // namespace holdout
