#pragma once
// The interface system: lays out every canvas, routes pointers, keys and script presses to
// controls, and draws the canvases as screen items.
//
// Invariants:
// - Every pointer is its own: the mouse, each finger, each bound key or pad button and each
//   script press. A press goes to the topmost raycast-target graphic under it (later
//   siblings and children over earlier ones, higher canvas sort orders over lower); the
//   control that takes it is the first enabled one on that object or above it.
// - A pointer's release goes to the control the same pointer pressed, wherever it is now; a
//   release away from it is a release without a click.
// - A press on no raycast target goes to the world through onWorldTap.
// - A pressed control that is hidden, disabled or destroyed is released at once, without a
//   click, so nothing stays held by a finger that can no longer reach it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/platform/input.hpp"
#include "engine/render/draw_types.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

class Canvas;

class UiSystem final : public System {
 public:
  explicit UiSystem(Engine& engine);
  const char* name() const override { return "ui"; }
  void beginFrame() override;
  void uiPointers() override;
  void render() override;
  void sceneUnloading() override;

  // ---- Layout and drawing ----
  // Cell layouts, rectangles and control tints, for every live canvas.
  void layout();
  // Screen items in canvas pixels, canvases in sort order, each drawn in hierarchy order
  // with its sort order as the order in layer. The renderer calls it as a screen layer,
  // after the world.
  void submit(DrawList& out);

  // ---- Text ----
  void setTextEngine(std::shared_ptr<TextEngine> engine);
  TextEngine& textEngine() { return *text_; }
  FontLibrary& fonts() { return fonts_; }
  UiContext context() { return {text_.get(), &fonts_}; }

  // ---- Window pixels and canvas pixels ----
  // Where the canvas is in the window (letterboxed to 16:9 unless the renderer widens the
  // canvas), in window pixels, origin top-left.
  Rect viewport() const;
  Vec2 windowToCanvas(Vec2 windowPixels) const;
  Vec2 canvasToWindow(Vec2 canvasPixels) const;

  // ---- Hits ----
  struct Hit {
    Graphic* graphic = nullptr;   // the topmost raycast target under the point
    Selectable* control = nullptr;  // the control that takes it, if any
  };
  Hit raycast(Vec2 canvasPoint);
  // The control that takes touches on this object: its own or the nearest above it.
  static Selectable* controlOf(GameObject& go);

  // ---- Keys and pad buttons held as pointers on a control ----
  void bindKey(Key key, Selectable& control);
  void bindPad(PadButton button, Selectable& control);
  void unbindKey(Key key);
  void unbindPad(PadButton button);
  void clearBindings();

  // ---- The world ----
  // A press that no interface element took, in world coordinates; physics' tapAt unless
  // set otherwise.
  std::function<void(Vec2 world)> onWorldTap;
  // Window pixels to world coordinates; the main camera's unless set otherwise. Without it
  // presses do not reach the world.
  std::function<std::optional<Vec2>(Vec2 windowPixels)> screenToWorld;

  // ---- Script presses (the headless driver) ----
  // Take effect in the next frame's pointer phase, as a finger at the element's centre
  // would; one that would not reach the element is logged and dropped. Return an error
  // text only when no element has the path.
  std::string scriptPress(const std::string& path);
  std::string scriptRelease(const std::string& path);
  std::string scriptClick(const std::string& path);
  bool scriptHolds(const std::string& path) const { return scriptHeld_.count(path) > 0; }
  void scriptTapWorld(Vec2 world);
  // The shown part of the interface: every element whose parent is shown, with its path,
  // active flag, and text, interactable, value or on where it has them.
  nlohmann::json dumpTree();

  // ---- Keyboard and pad focus ----
  // Arrows and the d-pad move a visible focus between the controls a finger could reach now
  // (so only those of the window on top); Enter or the pad's A clicks the focused one. A key
  // or pad button bound to a control that can take it goes there instead. The first move
  // shows the focus on the window's main action; a touch or a click hides it again.
  bool focusShown() const { return focusShown_ && focus_; }
  Selectable* focused() const { return focus_.get(); }
  // The controls the focus can reach now, in drawing order (the window on top last).
  std::vector<Selectable*> reachableControls();
  // Whether a key or pad button is bound to a control that can take it now.
  bool padBound(PadButton button) const { return boundAndTaken(Source::Pad, int(button)); }
  // Puts the focus on a control and shows it (a window that opens with a main action).
  void focus(Selectable& control);
  Color focusColor{0.957f, 0.945f, 0.918f, 1};
  float focusFrameWidth = 4;

  // Presses on controls by a finger, the mouse or a script finger since start; a change says
  // the player is touching the screen (key and pad presses do not count).
  std::uint64_t touchPresses() const { return touchPresses_; }

  // The control the mouse is over (drawn highlighted).
  Selectable* hovered() const { return hovered_.get(); }

 private:
  enum class Source : std::uint8_t { Pointer, Key, Pad, Script };
  struct Press {
    Source source;
    int id;
    Ref<Selectable> control;
  };
  struct KeyBinding {
    Source source;
    int code;
    Ref<Selectable> control;
  };
  struct ScriptAction {
    enum Kind { Press, Release, Click, TapWorld } kind;
    std::string path;
    Vec2 world;
  };

  void beginPress(Source source, int id, Selectable& control);
  void endPress(Source source, int id, bool over);
  Press* findPress(Source source, int id);
  void pointerPressed(int id, Vec2 windowPos);
  void pointerReleased(int id, Vec2 windowPos);
  void dropUnreachablePresses();
  void routeBindings();
  void routeNavigation();
  struct FocusSpot {
    Selectable* control;
    Vec2 centre;  // canvas pixels
  };
  // The controls a finger at their centre would reach, in drawing order (topmost last).
  std::vector<FocusSpot> focusCandidates();
  bool boundAndTaken(Source source, int code) const;
  void runScript(const ScriptAction& a);
  // Why a finger at the element's centre would not reach its control ("" when it would).
  std::string scriptBlock(GameObject& go, Selectable*& control, Vec2& centre);
  void refreshTints();
  // Text, drawing and the camera come from the renderer and world taps go to physics,
  // whichever of them is installed, in whatever order.
  void connectSystems();

  Engine& engine_;
  std::shared_ptr<TextEngine> text_;
  FontLibrary fonts_;
  std::vector<Press> presses_;
  std::vector<KeyBinding> bindings_;
  std::vector<bool> padWasHeld_;
  Ref<Selectable> hovered_;
  std::vector<ScriptAction> script_;
  std::set<std::string> scriptHeld_;
  std::map<std::string, int> scriptFinger_;
  int nextScriptFinger_ = 1;
  UiMesh mesh_;
  System* connectedTo_ = nullptr;
  bool customText_ = false;
  std::uint64_t touchPresses_ = 0;
  Ref<Selectable> focus_;
  bool focusShown_ = false;
};

}  // namespace eng
