/*
 * Drives the interface through a frame. uiPointers lays the canvases out, drops presses whose
 * control can no longer hold them, then feeds script actions, pointers, focus navigation and bound
 * keys into beginPress and endPress, which keep presses_ and the controls' own pressedBy_ lists in
 * step. render lays out once more and refreshes tints, and the renderer's screen layer then calls
 * submit to collect the meshes. Drawing, hit testing and the focus search share walkShown, so they
 * agree on what is shown and what lies on top.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/render_text_engine.hpp"
#include "engine/ui/ui_path.hpp"

namespace eng {
namespace {

// Canvas-relative placement of a canvas's own object; children multiply their world matrix.
Mat4 canvasBase(const Canvas& c) { return Canvas::localToPixels() * c.gameObject().transform().worldToLocal(); }

// A canvas inside another one is walked as a canvas of its own, in its own sort order.
bool ownCanvas(const GameObject& child) { return child.get<Canvas>() != nullptr; }

// Active objects of a canvas in drawing order (parents before children, siblings in order).
template <class Fn>
void walkShown(GameObject& go, const Mat4& base, Fn&& fn) {
  // An inactive or dying object hides its whole subtree. With canvasBase as base, the canvas
  // object's own world placement cancels out, leaving a matrix from the object's local space to
  // canvas pixels.
  if (!go.activeInHierarchy() || go.pendingDestroy()) return;
  fn(go, base * go.transform().localToWorld());
  for (std::size_t i = 0; i < go.childCount(); ++i)
    if (!ownCanvas(*go.child(i))) walkShown(*go.child(i), base, fn);
}

// Parents settle before their children because a child's rectangle is derived from its parent's;
// groups arrange the children before the walk reaches them.
void layoutNode(GameObject& go) {
  if (!go.activeInHierarchy()) return;
  if (auto* rt = go.get<RectTransform>()) rt->sync();
  for (auto* g : go.getAll<LayoutGroup>()) g->arrange();
  if (auto* s = go.get<Slider>()) s->refresh();
  for (std::size_t i = 0; i < go.childCount(); ++i)
    if (!ownCanvas(*go.child(i))) layoutNode(*go.child(i));
}

// The press the focus makes on Enter, apart from every bound key's own.
constexpr int kFocusPressId = -1000;

// The source takes the upper 32 bits. Passing id through uint32 keeps the sign of a negative one,
// such as kFocusPressId, from spreading into them.
std::int64_t pressKey(int source, int id) { return (std::int64_t(source) << 32) | std::uint32_t(id); }

bool isUnder(const GameObject& go, const GameObject& ancestor) { return &go == &ancestor || go.isChildOf(ancestor); }

}  // namespace

// Text can be measured from the start, before connectSystems has found a renderer.
UiSystem::UiSystem(Engine& engine)
    : engine_(engine), text_(std::make_shared<ApproximateTextEngine>()), padWasHeld_(std::size_t(PadButton::Count)) {}

void UiSystem::connectSystems() {
  if (!onWorldTap)
    if (auto* ps = engine_.system<PhysicsSystem>()) onWorldTap = [ps](Vec2 world) { ps->tapAt(world); };
  auto* rs = engine_.system<RenderSystem>();
  // beginFrame calls this every frame; without the connectedTo_ test a further screen layer would
  // be added each time and the interface drawn repeatedly.
  if (!rs || rs == connectedTo_) return;
  connectedTo_ = rs;
  if (!customText_) text_ = std::make_shared<RenderTextEngine>(rs->text());
  // Both systems live as long as the engine, so the layer never outlives this one in use.
  rs->addScreenLayer([this](DrawList& out) { submit(out); });
  if (!screenToWorld)
    screenToWorld = [](Vec2 window) -> std::optional<Vec2> {
      if (Camera* c = Camera::main()) return c->screenToWorld(window);
      return std::nullopt;
    };
}

void UiSystem::beginFrame() { connectSystems(); }

void UiSystem::setTextEngine(std::shared_ptr<TextEngine> engine) {
  // connectSystems reads this flag, so an engine set before the renderer is found is not replaced
  // by RenderTextEngine.
  customText_ = engine != nullptr;
  text_ = engine ? std::move(engine) : std::make_shared<ApproximateTextEngine>();
}

// ---- Layout and drawing ----

void UiSystem::layout() {
  auto* rs = engine_.system<RenderSystem>();
  // The canvas area must be known first, as the rectangles below it are measured against it.
  Canvas::setSize(rs ? rs->canvasSize() : Canvas::kReferenceSize);
  for (Canvas* c : canvasesOf(engine_.world())) layoutNode(c->gameObject());
}

void UiSystem::refreshTints() {
  Selectable* hover = hovered_.get();
  for (Canvas* c : canvasesOf(engine_.world()))
    walkShown(c->gameObject(), Mat4{}, [&](GameObject& go, const Mat4&) {
      for (auto* s : go.getAll<Selectable>())
        if (Graphic* g = s->graphic()) g->setTint(s->stateColor(s == hover));
    });
}

void UiSystem::submit(DrawList& out) {
  UiContext ctx = context();
  GameObject* focusGo = focusShown() ? &focus_->gameObject() : nullptr;
  for (Canvas* c : canvasesOf(engine_.world())) {
    Mat4 focusM;
    bool focusHere = false;
    walkShown(c->gameObject(), canvasBase(*c), [&](GameObject& go, const Mat4& m) {
      // The matrix is kept for after the walk, because a frame added now would be covered by
      // graphics that follow.
      if (&go == focusGo) {
        focusM = m;
        focusHere = true;
      }
      auto graphics = go.getAll<Graphic>();
      if (graphics.empty()) return;
      Rect r = localRectOf(go);
      for (Graphic* g : graphics) {
        if (!g->enabled || !g->drawn) continue;
        mesh_.clear();
        g->populate(mesh_, r, ctx);
        for (auto& part : mesh_.parts) {
          if (part.indices.empty()) continue;
          // Graphics build their mesh in the object's local space, y up; m carries rotation, scale
          // and the flip to canvas pixels.
          for (auto& v : part.vertices) {
            Vec3 p = m.point({v.pos.x, v.pos.y, 0});
            v.pos = {p.x, p.y};
          }
          out.add(DrawSpace::Screen, 0, c->sortOrder, part.texture, part.vertices, part.indices);
        }
      }
    });
    // Stays false when the walk did not reach the focused object, for instance because it sits on
    // another canvas.
    if (focusHere) {
      // A frame just outside the control, over everything of its canvas.
      const Rect r = localRectOf(*focusGo);
      const float f = focusFrameWidth;
      mesh_.clear();
      const Rect uv{0, 0, 1, 1};
      // The long bars take the corners so that no two bars overlap. A 100x40 control at 0,0 with f
      // = 4 gets horizontal bars {-4,-4,108,4} and {-4,40,108,4}, and side bars 40 high at x -4
      // and 100.
      mesh_.quad(0, {r.x - f, r.y - f, r.w + 2 * f, f}, uv, focusColor);
      mesh_.quad(0, {r.x - f, r.yMax(), r.w + 2 * f, f}, uv, focusColor);
      mesh_.quad(0, {r.x - f, r.y, f, r.h}, uv, focusColor);
      mesh_.quad(0, {r.xMax(), r.y, f, r.h}, uv, focusColor);
      for (auto& part : mesh_.parts) {
        for (auto& v : part.vertices) {
          Vec3 p = focusM.point({v.pos.x, v.pos.y, 0});
          v.pos = {p.x, p.y};
        }
        out.add(DrawSpace::Screen, 0, c->sortOrder, part.texture, part.vertices, part.indices);
      }
    }
  }
}

// The drawing itself happens in the renderer's screen layer; this settles what it will see.
void UiSystem::render() {
  // A second layout takes in whatever changed since uiPointers ran; tints follow it so that they
  // reflect this frame's presses.
  layout();
  refreshTints();
}

// ---- Window and canvas ----

Rect UiSystem::viewport() const {
  if (auto* rs = engine_.system<RenderSystem>()) return rs->canvasInWindow();
  Vec2 win = engine_.input().windowSize(), canvas = Canvas::size();
  // A window without area would give scale 0, by which windowToCanvas divides; the canvas
  // rectangle gives scale 1 instead.
  if (win.x <= 0 || win.y <= 0) return {0, 0, canvas.x, canvas.y};
  // The tighter axis decides. A 1600x1000 window over a 1280x720 canvas gives min(1.25, 1.39) =
  // 1.25, a 1600x900 view and bars of 50 above and below.
  float scale = std::min(win.x / canvas.x, win.y / canvas.y);
  Vec2 size = canvas * scale;
  return {(win.x - size.x) * 0.5f, (win.y - size.y) * 0.5f, size.x, size.y};
}

Vec2 UiSystem::windowToCanvas(Vec2 w) const {
  if (auto* rs = engine_.system<RenderSystem>()) return rs->windowToCanvas(w);
  Rect v = viewport();
  float scale = v.w / Canvas::size().x;
  // In that same window, the point (800, 500) becomes (800 / 1.25, 450 / 1.25) = (640, 360), the
  // canvas centre.
  return {(w.x - v.x) / scale, (w.y - v.y) / scale};
}

Vec2 UiSystem::canvasToWindow(Vec2 c) const {
  if (auto* rs = engine_.system<RenderSystem>()) return rs->canvasToWindow(c);
  Rect v = viewport();
  float scale = v.w / Canvas::size().x;
  return {v.x + c.x * scale, v.y + c.y * scale};
}

// ---- Hits ----

Selectable* UiSystem::controlOf(GameObject& go) {
  // The nearest enabled control at or above the object wins, and the climb ends at the canvas.
  // Interactivity is not asked for, so a locked control still takes the hit instead of passing it
  // to a control above it.
  for (GameObject* g = &go; g; g = g->parent()) {
    for (auto* s : g->getAll<Selectable>())
      if (s->enabled) return s;
    if (g->get<Canvas>()) break;
  }
  return nullptr;
}

UiSystem::Hit UiSystem::raycast(Vec2 point) {
  Hit hit;
  for (Canvas* c : canvasesOf(engine_.world()))
    walkShown(c->gameObject(), canvasBase(*c), [&](GameObject& go, const Mat4& m) {
      // Later matches overwrite earlier ones, and the walk runs in drawing order, so the topmost
      // graphic remains at the end.
      for (auto* g : go.getAll<Graphic>()) {
        if (!g->enabled || !g->raycastTarget) continue;
        // Taking the point into local space, rather than the rectangle into pixels, keeps the test
        // exact for rotated and scaled objects.
        Vec3 local = m.inverseAffine().point({point.x, point.y, 0});
        if (localRectOf(go).contains({local.x, local.y})) hit.graphic = g;
      }
    });
  // A graphic without a control still counts as a hit, with control left null.
  if (hit.graphic) hit.control = controlOf(hit.graphic->gameObject());
  return hit;
}

// ---- Presses ----

UiSystem::Press* UiSystem::findPress(Source source, int id) {
  for (auto& p : presses_)
    if (p.source == source && p.id == id) return &p;
  return nullptr;
}

void UiSystem::beginPress(Source source, int id, Selectable& control) {
  // Repeating a press that is already held does nothing; routeBindings relies on this while a key
  // stays down.
  if (findPress(source, id)) return;
  presses_.push_back({source, id, Ref<Selectable>(&control)});
  std::int64_t key = pressKey(int(source), id);
  // Several sources may hold one control at once. Only the first calls pressed(), and endPress
  // calls released() only when the last lets go.
  bool first = control.pressedBy_.empty();
  control.pressedBy_.push_back(key);
  if (source == Source::Pointer || source == Source::Script) ++touchPresses_;
  control.select();
  // The callback comes last, when the press is fully recorded, so code it runs sees consistent
  // lists.
  if (first) control.pressed();
}

void UiSystem::endPress(Source source, int id, bool over) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.source == source && p.id == id; });
  if (it == presses_.end()) return;
  // The reference is copied out because the erase invalidates the iterator. Erasing before the
  // callbacks also means a nested endPress for the same press finds nothing.
  Ref<Selectable> ref = it->control;
  presses_.erase(it);
  Selectable* s = ref.get();
  if (!s) return;
  std::int64_t key = pressKey(int(source), id);
  auto& by = s->pressedBy_;
  by.erase(std::remove(by.begin(), by.end(), key), by.end());
  if (!by.empty()) return;
  s->released();
  // released() may run code that destroys or locks the control, hence the fresh look at ref and
  // isInteractive() before the click.
  if (over && ref && s->isInteractive()) s->clicked();
}

void UiSystem::dropUnreachablePresses() {
  // Works on a copy, since endPress erases from presses_.
  auto copy = presses_;
  for (auto& p : copy) {
    Selectable* s = p.control.get();
    bool gone = !s || !s->enabled || !s->hasOwner() || !s->gameObject().activeInHierarchy() ||
                s->gameObject().pendingDestroy();
    if (p.source == Source::Pointer && !gone) {
      const Pointer* ptr = engine_.input().pointer(p.id);
      // A pointer let go this frame is left alone: pointerReleased runs later in the same
      // uiPointers call and decides whether it was a click.
      gone = !ptr || (!ptr->down && !ptr->released);
    }
    if (gone) endPress(p.source, p.id, false);
  }
}

void UiSystem::pointerPressed(int id, Vec2 windowPos) {
  Hit hit = raycast(windowToCanvas(windowPos));
  // Only a press that meets no raycast target reaches the world; a plain panel or a locked button
  // blocks it.
  if (!hit.graphic) {
    if (onWorldTap && screenToWorld)
      if (auto w = screenToWorld(windowPos)) onWorldTap(*w);
    return;
  }
  if (hit.control && hit.control->isInteractive()) beginPress(Source::Pointer, id, *hit.control);
}

void UiSystem::pointerReleased(int id, Vec2 windowPos) {
  Press* p = findPress(Source::Pointer, id);
  if (!p) return;
  Selectable* pressed = p->control.get();
  // The click needs the same control to be topmost at the release point, so sliding off it, or
  // having it covered meanwhile, ends the press without one.
  bool over = pressed && raycast(windowToCanvas(windowPos)).control == pressed;
  endPress(Source::Pointer, id, over);
}

// ---- Key and pad bindings ----

void UiSystem::bindKey(Key key, Selectable& control) {
  // A key drives one control at a time; rebinding first ends a press the old binding still holds,
  // without a click. One control may have several keys.
  unbindKey(key);
  bindings_.push_back({Source::Key, int(key), Ref<Selectable>(&control)});
}
void UiSystem::bindPad(PadButton button, Selectable& control) {
  unbindPad(button);
  bindings_.push_back({Source::Pad, int(button), Ref<Selectable>(&control)});
}
void UiSystem::unbindKey(Key key) {
  endPress(Source::Key, int(key), false);
  std::erase_if(bindings_, [&](const KeyBinding& b) { return b.source == Source::Key && b.code == int(key); });
}
void UiSystem::unbindPad(PadButton button) {
  endPress(Source::Pad, int(button), false);
  std::erase_if(bindings_, [&](const KeyBinding& b) { return b.source == Source::Pad && b.code == int(button); });
}
void UiSystem::clearBindings() {
  // Ending a press can run game code that edits the bindings, so the loop walks a copy.
  auto copy = bindings_;
  for (auto& b : copy) endPress(b.source, b.code, false);
  bindings_.clear();
}

void UiSystem::routeBindings() {
  Input& in = engine_.input();
  std::erase_if(bindings_, [](const KeyBinding& b) { return !b.control; });
  auto copy = bindings_;
  for (auto& b : copy) {
    bool down, up, held;
    if (b.source == Source::Key) {
      down = in.keyDown(Key(b.code));
      up = in.keyUp(Key(b.code));
      held = in.keyHeld(Key(b.code));
    } else {
      held = in.padHeld(PadButton(b.code));
      // Pad presses and releases are worked out by comparing with the held state stored at the end
      // of the previous call.
      down = held && !padWasHeld_[std::size_t(b.code)];
      up = !held && padWasHeld_[std::size_t(b.code)];
    }
    Selectable* s = b.control.get();
    // A key that is still down takes its control up again whenever the control can be pressed:
    // a press dropped while the control was hidden (a pause page, the level's end) or locked
    // would otherwise leave a held arrow key doing nothing until it is let go and pressed anew.
    if ((down || held) && s && s->isInteractive()) beginPress(b.source, b.code, *s);
    // A key is not aimed, so letting go always counts as letting go over the control.
    if (up) endPress(b.source, b.code, true);
  }
  // Stored last, because the loop above and routeNavigation, which runs earlier in the frame, both
  // compare against the previous state.
  for (std::size_t i = 0; i < padWasHeld_.size(); ++i) padWasHeld_[i] = in.padHeld(PadButton(i));
}

// ---- Keyboard and pad focus ----

bool UiSystem::boundAndTaken(Source source, int code) const {
  for (const auto& b : bindings_)
    if (b.source == source && b.code == code && b.control && b.control->isInteractive()) return true;
  return false;
}

// Spots come out in drawing order, so the last ones lie on top. Controls with a bound key are left
// out, as they can be reached without focus. Each remaining candidate costs a raycast over the
// canvases, so routeNavigation returns early when it can.
std::vector<UiSystem::FocusSpot> UiSystem::focusCandidates() {
  std::set<const Selectable*> bound;
  for (const auto& b : bindings_)
    if (b.control) bound.insert(b.control.get());
  std::vector<FocusSpot> out;
  for (Canvas* c : canvasesOf(engine_.world()))
    walkShown(c->gameObject(), canvasBase(*c), [&](GameObject& go, const Mat4& m) {
      for (auto* s : go.getAll<Selectable>()) {
        if (!s->navigable || !s->isInteractive() || bound.count(s)) continue;
        if (Graphic* g = s->graphic(); g && !g->drawn) continue;
        Vec3 p = m.point({localRectOf(go).center().x, localRectOf(go).center().y, 0});
        // A control with no touch area of its own (one kept for keys over something in the
        // world) counts while nothing that takes touches covers it.
        const Hit hit = raycast({p.x, p.y});
        if (hit.control != s) {
          bool touchable = false;
          go.walk([&](GameObject& o) {
            for (auto* g : o.getAll<Graphic>()) touchable = touchable || g->raycastTarget;
          });
          if (touchable || hit.graphic) continue;
        }
        out.push_back({s, {p.x, p.y}});
      }
    });
  return out;
}

std::vector<Selectable*> UiSystem::reachableControls() {
  std::vector<Selectable*> out;
  for (const auto& f : focusCandidates()) out.push_back(f.control);
  return out;
}

void UiSystem::focus(Selectable& control) {
  focus_ = Ref<Selectable>(&control);
  focusShown_ = true;
  control.select();
}

void UiSystem::routeNavigation() {
  Input& in = engine_.input();
  // A pointer press hides the frame but keeps focus_, so navigation can resume from the same
  // control.
  for (const Pointer& p : in.pointers())
    if (p.pressed) focusShown_ = false;
  auto key = [&](Key k) { return in.keyDown(k) && !boundAndTaken(Source::Key, int(k)); };
  auto pad = [&](PadButton b) {
    const bool down = in.padHeld(b) && !padWasHeld_[std::size_t(b)];
    return down && !boundAndTaken(Source::Pad, int(b));
  };
  int dx = 0, dy = 0;  // canvas pixels grow downwards
  // When opposite directions arrive together the later test wins, so Left with Right moves right;
  // further down, dx takes precedence over dy.
  if (key(Key::Left) || pad(PadButton::DpadLeft)) dx = -1;
  if (key(Key::Right) || pad(PadButton::DpadRight)) dx = 1;
  if (key(Key::Up) || pad(PadButton::DpadUp)) dy = -1;
  if (key(Key::Down) || pad(PadButton::DpadDown)) dy = 1;
  const bool activate = key(Key::Return) || pad(PadButton::A);
  // While the frame is hidden, Enter alone does nothing; a direction key has to bring it up first.
  if (!focusShown_ && !dx && !dy) return;

  const auto spots = focusCandidates();
  auto at = [&](const Selectable* s) {
    return std::find_if(spots.begin(), spots.end(), [s](const FocusSpot& f) { return f.control == s; });
  };
  auto current = at(focus_.get());
  if (current == spots.end()) {
    // The focused control went away (its window closed): the focus moves to the main action
    // of what is on top now, without acting on the key that found it gone.
    if (spots.empty()) {
      focus_.reset();
      return;
    }
    // Searching from the back finds the topmost preferred control; without one, the last drawn is
    // taken. spots is not empty here.
    auto pick = std::find_if(spots.rbegin(), spots.rend(), [](const FocusSpot& f) { return f.control->preferredFocus; });
    focus(pick != spots.rend() ? *pick->control : *spots.back().control);
    return;
  }
  // The first direction key only shows the frame again where it was; the next one moves it.
  if (!focusShown_) {
    focus(*current->control);
    return;
  }
  if (dx || dy) {
    const FocusSpot* best = nullptr;
    float bestScore = 0;
    for (const auto& f : spots) {
      if (f.control == current->control) continue;
      const Vec2 d = f.centre - current->centre;
      const float along = dx ? d.x * float(dx) : d.y * float(dy);
      const float across = std::abs(dx ? d.y : d.x);
      if (along <= 1) continue;
      // Sideways distance counts double, favouring controls in line. Going right, an offset of
      // (140, 0) scores 140 and beats (100, 30), which scores 100 + 60 = 160. Controls behind, or
      // at most one pixel ahead, were skipped above.
      const float score = along + 2 * across;
      if (!best || score < bestScore) {
        best = &f;
        bestScore = score;
      }
    }
    if (best) focus(*best->control);
    return;
  }
  if (activate) {
    Selectable& s = *current->control;
    beginPress(Source::Key, kFocusPressId, s);
    endPress(Source::Key, kFocusPressId, true);
  }
}

// ---- The frame ----

void UiSystem::uiPointers() {
  // Hits are tested against rectangles, so these must be current before a pointer or script action
  // is looked at.
  layout();
  dropUnreachablePresses();
  // Taking the list away first leaves actions queued by a callback for the next call. The clear
  // gives the moved-from list a known empty state.
  auto actions = std::move(script_);
  script_.clear();
  for (auto& a : actions) runScript(a);
  Input& in = engine_.input();
  for (const Pointer& p : in.pointers()) {
    if (p.id == kMousePointer) hovered_ = Ref<Selectable>(raycast(windowToCanvas(p.pos)).control);
    // Press goes before release so that a tap which starts and ends within one frame still clicks.
    if (p.pressed) pointerPressed(p.id, p.pos);
    if (p.released) pointerReleased(p.id, p.pos);
  }
  // Has to precede routeBindings, which overwrites the pad state that navigation compares with.
  routeNavigation();
  routeBindings();
}

void UiSystem::sceneUnloading() {
  // Each press ends without a click, though controls still get released(). The clear afterwards
  // drops presses that such a callback may have started.
  auto copy = presses_;
  for (auto& p : copy) endPress(p.source, p.id, false);
  presses_.clear();
  hovered_.reset();
  script_.clear();
  scriptHeld_.clear();
  scriptFinger_.clear();
  Selectable::clearSelection();
}

// ---- Script presses ----

std::string UiSystem::scriptPress(const std::string& path) {
  // Only the path is checked now, and an empty string means queued. Whether the element can be
  // pressed is decided in runScript, which logs a refusal.
  if (!findUiPath(engine_.world(), path)) return "no UI element \"" + path + "\"";
  scriptHeld_.insert(path);
  script_.push_back({ScriptAction::Press, path, {}});
  return {};
}

std::string UiSystem::scriptRelease(const std::string& path) {
  if (!findUiPath(engine_.world(), path)) return "no UI element \"" + path + "\"";
  // scriptHeld_ follows what has been queued, while scriptFinger_ holds the presses that really
  // took effect; a refused press is in the first only.
  if (!scriptHeld_.erase(path)) {
    log::warn("ui: release " + path + ": not pressed by the script");
    return {};
  }
  script_.push_back({ScriptAction::Release, path, {}});
  return {};
}

std::string UiSystem::scriptClick(const std::string& path) {
  if (!findUiPath(engine_.world(), path)) return "no UI element \"" + path + "\"";
  script_.push_back({ScriptAction::Click, path, {}});
  return {};
}

void UiSystem::scriptTapWorld(Vec2 world) { script_.push_back({ScriptAction::TapWorld, {}, world}); }

// Returns why a touch at the element's centre would not reach its control, or an empty string if
// it would. control is set even on refusal; centre only once the canvas is known.
std::string UiSystem::scriptBlock(GameObject& go, Selectable*& control, Vec2& centre) {
  control = controlOf(go);
  if (!go.activeInHierarchy()) return "not shown";
  if (!control) return "not a button or toggle";
  if (!control->interactable()) return "not interactable";
  Rect r = localRectOf(go);
  Vec2 mid = r.center();
  Canvas* c = canvasOf(go);
  if (!c) return "not on a canvas";
  Vec3 p = (canvasBase(*c) * go.transform().localToWorld()).point({mid.x, mid.y, 0});
  centre = {p.x, p.y};
  // The same raycast as for real pointers, so a script cannot press what a window or panel covers.
  Hit hit = raycast(centre);
  if (!hit.graphic) return "nothing there takes touches";
  if (hit.control != control) {
    // Tells apart a hit on something inside the control, which belongs to another control, from a
    // hit on something outside that lies over it.
    bool inside = isUnder(hit.graphic->gameObject(), control->gameObject());
    return inside ? "taken by " + uiPath(hit.graphic->gameObject()) : "covered by " + uiPath(hit.graphic->gameObject());
  }
  return {};
}

void UiSystem::runScript(const ScriptAction& a) {
  if (a.kind == ScriptAction::TapWorld) {
    if (onWorldTap)
      onWorldTap(a.world);
    else
      log::warn("ui: tapworld: nothing in the world takes taps");
    return;
  }
  const char* verb = a.kind == ScriptAction::Press ? "press" : a.kind == ScriptAction::Release ? "release" : "click";
  GameObject* go = findUiPath(engine_.world(), a.path);
  if (!go) {
    log::warn(std::string("ui: ") + verb + " " + a.path + ": the element is gone");
    return;
  }
  if (a.kind == ScriptAction::Release) {
    auto it = scriptFinger_.find(a.path);
    if (it == scriptFinger_.end()) return;  // its press was refused and logged
    int finger = it->second;
    // Forgotten before the press is looked up, so the path can be pressed again even if the press
    // was dropped in the meantime.
    scriptFinger_.erase(it);
    Press* p = findPress(Source::Script, finger);
    if (!p) return;
    Selectable* control = nullptr;
    Vec2 centre;
    // As with a pointer, the click happens only if the element can still be touched and leads to
    // the control that was pressed.
    bool over = scriptBlock(*go, control, centre).empty() && control == p->control.get();
    endPress(Source::Script, finger, over);
    return;
  }
  Selectable* control = nullptr;
  Vec2 centre;
  if (std::string why = scriptBlock(*go, control, centre); !why.empty()) {
    log::warn(std::string("ui: ") + verb + " " + a.path + ": " + why);
    return;
  }
  if (a.kind == ScriptAction::Press && scriptFinger_.count(a.path)) {
    log::warn("ui: press " + a.path + ": already pressed by the script");
    return;
  }
  // A fresh number per press lets the script hold several controls at once without their presses
  // being taken for one another.
  int finger = nextScriptFinger_++;
  beginPress(Source::Script, finger, *control);
  if (a.kind == ScriptAction::Click) {
    endPress(Source::Script, finger, true);
  } else {
    scriptFinger_[a.path] = finger;
  }
}

// ---- Dump ----

namespace {

void dumpNode(GameObject& go, nlohmann::json& out, const Selectable* focused) {
  nlohmann::json e;
  e["path"] = uiPath(go);
  e["active"] = go.activeInHierarchy();
  if (auto* l = go.get<Label>()) e["text"] = l->text;
  if (auto* s = go.get<Selectable>()) {
    e["interactable"] = s->enabled && s->interactable();
    if (s == focused) e["focused"] = true;
  }
  if (auto* t = go.get<Toggle>()) e["on"] = t->isOn();
  if (auto* s = go.get<Slider>()) e["value"] = s->value();
  out.push_back(std::move(e));
  // An inactive element is listed itself, marked as such, but its children are left out.
  if (!go.activeInHierarchy()) return;
  for (std::size_t i = 0; i < go.childCount(); ++i)
    if (!go.child(i)->pendingDestroy() && !ownCanvas(*go.child(i))) dumpNode(*go.child(i), out, focused);
}

}  // namespace

nlohmann::json UiSystem::dumpTree() {
  nlohmann::json out = nlohmann::json::array();
  for (Canvas* c : canvasesOf(engine_.world())) {
    GameObject& root = c->gameObject();
    // Nested canvases are roots of their own here, so one below a hidden parent must be skipped
    // explicitly to match dumpNode, which does not descend into hidden objects.
    if (root.parent() && !root.parent()->activeInHierarchy()) continue;
    dumpNode(root, out, focusShown() ? focus_.get() : nullptr);
  }
  return out;
}

}  // namespace eng
