/*
 * Two implementations of one platform interface, plus helpers for language names, web addresses
 * and the data folder. The SDL one starts its subsystems and perhaps a window in its constructor,
 * then each event pump turns the queued SDL events into calls on the engine's input object or into
 * focus and memory notices. It must outlive users of its native window pointer, because its
 * destructor closes the window and shuts SDL down. The headless one takes its answers from fields
 * and records requests. Overrides given at construction win over what the system reports in both.
 */
#include "engine/platform/platform.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/input.hpp"

namespace eng {

// Cuts the code at the first '_' or '-' and lowercases the rest, so "pt-BR" is looked up as "pt"
// and gives "Portuguese". Several codes may share one name: "no" and "nb" are both "Norwegian". A
// code not in the table, the empty one included, gives "Unknown", so callers must be ready for
// that word.
std::string languageNameFromCode(const std::string& code) {
  static const std::map<std::string, std::string> kNames = {
      {"af", "Afrikaans"}, {"ar", "Arabic"},    {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"},   {"zh", "Chinese"},   {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
      {"en", "English"},   {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},
      {"de", "German"},    {"el", "Greek"},     {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
      {"id", "Indonesian"}, {"it", "Italian"},  {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
      {"lt", "Lithuanian"}, {"no", "Norwegian"}, {"nb", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"},
      {"ro", "Romanian"},  {"ru", "Russian"},   {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
      {"sl", "Slovenian"}, {"es", "Spanish"},   {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
      {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
  };
  std::string c;
  for (char ch : code) {
    if (ch == '_' || ch == '-') break;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    c += char(std::tolower((unsigned char)ch));
  }
  auto it = kNames.find(c);
  return it == kNames.end() ? "Unknown" : it->second;
}

bool isSecureWebAddress(const std::string& url) {
  // Plain http could be changed on the way; anything else could start a program.
  if (url.size() <= 8) return false;
  for (std::size_t i = 0; i < 8; ++i)
    if (std::tolower((unsigned char)url[i]) != "https://"[i]) return false;
  // The cast keeps UTF-8 bytes of 0x80 and above from counting as negative and failing the test.
  // Only control characters, space and DEL are refused here.
  for (char c : url)
    if ((unsigned char)c <= 0x20 || c == 0x7f) return false;
  return true;
}

std::string defaultDataDir() {
  char* p = SDL_GetPrefPath("Holdout", "Holdout");
  if (!p) return {};
  // SDL allocated the path, so it is copied before being handed back to SDL_free.
  std::string out = p;
  SDL_free(p);
  if (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

// Only values that were really given replace the defaults of the fields. Zero megabytes counts as
// given; a negative number does not.
HeadlessPlatform::HeadlessPlatform(DeviceOverrides o) {
  if (!o.language.empty()) language_ = o.language;
  if (o.ramMB >= 0) ram_ = o.ramMB;
  if (o.vramMB >= 0) vram_ = o.vramMB;
}

// Records the dialog first, then answers it at once: the callback runs inside this call, before it
// returns. An answer beyond the last button is lowered to it, so answer 1 to a dialog with one
// button arrives as 0. A negative answer leaves the callback unrun.
void HeadlessPlatform::messageBox(const std::string& title, const std::string& text,
                                  const std::vector<std::string>& buttons, std::function<void(int)> onButton) {
  dialogs.push_back({title, text, buttons});
  log::info("Dialog \"" + title + "\" answered with button " + std::to_string(dialogAnswer));
  if (dialogAnswer >= 0 && onButton) onButton(std::min<int>(dialogAnswer, int(buttons.size()) - 1));
}

namespace {

// Scancodes name positions on the keyboard, not letters, so bindings stay in place whatever the
// layout. The three ranges are mapped by offset: F11 is 10 past F1 and becomes Key::F1 + 10. This
// needs the Key values for letters, digits 1 to 9 and F1 to F12 to be consecutive and in the same
// order as SDL's.
Key mapScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL places 0 after 9, so it falls outside the digit range above and needs its own case.
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LCTRL: return Key::LCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RCtrl;
    case SDL_SCANCODE_LSHIFT: return Key::LShift;
    case SDL_SCANCODE_RSHIFT: return Key::RShift;
    case SDL_SCANCODE_LALT: return Key::LAlt;
    case SDL_SCANCODE_RALT: return Key::RAlt;
    case SDL_SCANCODE_AC_BACK: return Key::AndroidBack;
    default: return Key::Unknown;
  }
}

// PadButton::Count stands for "no such button"; the caller must test for it before passing the
// result on.
PadButton mapPadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Count;
  }
}

// Holds what SDL hands out: the window and the opened controllers. The object stays usable when
// SDL or the window fails to start; hasWindow() is how a caller finds out.
class SdlPlatform final : public Platform {
 public:
  SdlPlatform(DeviceOverrides o, bool withWindow, bool fullscreen) : over_(std::move(o)) {
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER;
    if (withWindow) flags |= SDL_INIT_VIDEO;
    if (SDL_Init(flags) != 0) {
      log::error(std::string("SDL could not start: ") + SDL_GetError());
      return;
    }
    sdlUp_ = true;
    // With no display SDL falls back to drawing offscreen, and the game would run unseen.
    // Only a driver the user asked for by name may be one without a screen.
    const char* driver = withWindow ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") && !(asked && *asked)) {
      log::error(std::string("No display to open a window on (only the \"") + driver + "\" video driver)");
      // Only the window is given up; events, controllers and timers stay running.
      withWindow = false;
    }
    if (withWindow) {
      // SDL reads this hint when a texture is created, so it is set before a renderer can exist.
      // "1" asks for linear filtering.
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
      window_ = SDL_CreateWindow("Holdout", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                     (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
      if (!window_) log::error(std::string("The window could not be opened: ") + SDL_GetError());
      // Without a window the flag stays false, whatever was asked.
      fullscreen_ = fullscreen && window_;
    }
  }
  // The order matters: controllers and window belong to SDL and must be released before SDL_Quit.
  // sdlUp_ keeps a failed start from being shut down.
  ~SdlPlatform() override {
    for (auto* c : pads_) SDL_GameControllerClose(c);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_Quit();
  }

  bool hasWindow() const override { return window_ != nullptr; }
  void* nativeWindow() const override { return window_; }

  // Drains the whole queue, even after a quit event, so input that arrived in the same batch is
  // still delivered.
  bool pumpEvents(Engine& engine) override {
    Input& in = engine.input();
    bool keepRunning = true;
    SDL_Event e;
    // The size is read once per call, in window units rather than pixels, which is also what mouse
    // events use. Without a window 1280 by 720 stands in, so the size is never zero for that
    // reason.
    int w = 1280, h = 720;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    in.setWindowSize({float(w), float(h)});
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: keepRunning = false; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          // Auto-repeat is dropped, so input sees one press and one release per key.
          if (e.key.repeat) break;
          Key k = mapScancode(e.key.keysym.scancode);
          // F11 is handled here and still passed on to input as an ordinary key.
          if (k == Key::F11 && e.type == SDL_KEYDOWN) setFullscreen(!fullscreen_);
          if (k != Key::Unknown) in.setKey(k, e.type == SDL_KEYDOWN);
          break;
        }
        case SDL_TEXTINPUT: in.addText(e.text.text); break;
        case SDL_MOUSEBUTTONDOWN:
          // SDL also reports touches as mouse events under a special id. They are skipped here, or
          // one tap would press two pointers.
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            in.pointerDown(kMousePointer, {float(e.button.x), float(e.button.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            in.pointerUp(kMousePointer, {float(e.button.x), float(e.button.y)});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) in.pointerMove(kMousePointer, {float(e.motion.x), float(e.motion.y)});
          break;
        case SDL_FINGERDOWN:
          // Finger positions come as fractions of the window: 0.5 across a width of 1280 is 640.
          // The 64-bit finger id is cut to 31 bits to give a non-negative int; motion and up must
          // cut it the same way to match this pointer.
          in.pointerDown(int(e.tfinger.fingerId & 0x7fffffff), {e.tfinger.x * float(w), e.tfinger.y * float(h)});
          break;
        case SDL_FINGERMOTION:
          in.pointerMove(int(e.tfinger.fingerId & 0x7fffffff), {e.tfinger.x * float(w), e.tfinger.y * float(h)});
          break;
        case SDL_FINGERUP:
          in.pointerUp(int(e.tfinger.fingerId & 0x7fffffff), {e.tfinger.x * float(w), e.tfinger.y * float(h)});
          break;
        case SDL_CONTROLLERDEVICEADDED:
          // In this event "which" is a device index, while in the removal event it is an instance
          // id. That is why removal compares against the joystick's instance id.
          if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_.push_back(c);
            log::info(std::string("Gamepad connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
          }
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
              SDL_GameControllerClose(*it);
              pads_.erase(it);
              in.releaseAll();
              // The erase has invalidated the iterator, so the loop must end here.
              break;
            }
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
          PadButton b = mapPadButton(e.cbutton.button);
          if (b != PadButton::Count) in.setPad(b, e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        }
        case SDL_CONTROLLERAXISMOTION: {
          // The raw range is -32768 to 32767, so full negative gives about -1.00003 and is raised
          // to -1.
          float v = float(e.caxis.value) / 32767.f;
          if (v < -1) v = -1;
          // The cast needs PadAxis to number its axes in SDL's order.
          if (e.caxis.axis < int(PadAxis::Count)) in.setAxis(PadAxis(e.caxis.axis), v);
          break;
        }
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.notifyFocus(true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // A release that happens while another window has the focus may not reach this one, so
            // held input is dropped before the engine hears of the loss.
            in.releaseAll();
            engine.notifyFocus(false);
          }
          break;
        case SDL_APP_LOWMEMORY: engine.notifyLowMemory(); break;
        default: break;
      }
    }
    // Set after the loop so that it counts the controllers added and removed in this batch.
    in.setPadCount(int(pads_.size()));
    return keepRunning;
  }

  // Takes the first locale, the one the user prefers most. No locale at all gives "English", but a
  // locale whose code is not in the table gives "Unknown".
  std::string systemLanguage() const override {
    if (!over_.language.empty()) return over_.language;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string out = "English";
    if (locales && locales[0].language) out = languageNameFromCode(locales[0].language);
    SDL_free(locales);
    return out;
  }
  int systemMemoryMB() const override { return over_.ramMB >= 0 ? over_.ramMB : SDL_GetSystemRAM(); }
  // SDL2 has no query for graphics memory, so a fixed 1024 is the answer without an override.
  int graphicsMemoryMB() const override { return over_.vramMB >= 0 ? over_.vramMB : 1024; }

  void keepScreenAwake(bool on) override {
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  void moveToBackground() override {
    if (window_) SDL_MinimizeWindow(window_);
  }
  bool openUrl(const std::string& url) override {
    // Only web addresses: anything else could start a program on the player's machine.
    if (!isSecureWebAddress(url)) {
      log::error("Refused to open \"" + url + "\": not an https:// address");
      return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
  }
  // Blocks until the dialog is closed, which is why the button data may point into the caller's
  // strings. Button ids are the indexes in the list; Return picks the first, Escape the second,
  // and further ones are not shown. The callback does not run when the dialog fails or closes
  // without a choice.
  void messageBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                  std::function<void(int)> onButton) override {
    std::vector<SDL_MessageBoxButtonData> bs;
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i)
      bs.push_back({Uint32(i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT),
                    int(i), buttons[i].c_str()});
    if (bs.empty()) bs.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"});
    SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, window_, title.c_str(), text.c_str(), int(bs.size()), bs.data(), nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
      log::error(std::string("The dialog could not be shown: ") + SDL_GetError());
      return;
    }
    if (chosen >= 0 && onButton) onButton(chosen);
  }
  void setFullscreen(bool on) override {
    if (!window_) return;
    // The flag follows only a successful switch, so the F11 toggle starts from the real state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  }
  bool fullscreen() const override { return fullscreen_; }

 private:
  DeviceOverrides over_;
  SDL_Window* window_ = nullptr;
  std::vector<SDL_GameController*> pads_;
  bool sdlUp_ = false;
  bool fullscreen_ = false;
};

}  // namespace

// The result is never null, even when SDL did not start.
std::unique_ptr<Platform> makeSdlPlatform(DeviceOverrides o, bool withWindow, bool fullscreen) {
  return std::make_unique<SdlPlatform>(std::move(o), withWindow, fullscreen);
}

}  // namespace eng
