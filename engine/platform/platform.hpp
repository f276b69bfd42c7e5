#pragma once
// Operating-system services and device facts behind one interface. The SDL platform serves a
// real window; the headless one answers with injected values so tests and scripted runs are
// repeatable.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Input;
class Engine;

struct DeviceOverrides {
  std::string language;  // English name ("English", "Russian"); empty: ask the system
  int ramMB = -1;        // -1: ask the system
  int vramMB = -1;       // -1: the setting (or its default)
};

// The English name of a language from its ISO 639-1 code ("en" -> "English"), or "Unknown".
std::string languageNameFromCode(const std::string& code);

class Platform {
 public:
  virtual ~Platform() = default;

  virtual bool hasWindow() const { return false; }
  // The SDL_Window* of a windowed platform (for the renderer), else null.
  virtual void* nativeWindow() const { return nullptr; }
  // Reads OS events into input; returns false once the user asked to quit.
  virtual bool pumpEvents(Engine& engine) = 0;
  // Wait for the display (vsync) or nothing.
  virtual void present() {}

  virtual std::string systemLanguage() const = 0;
  virtual int systemMemoryMB() const = 0;
  virtual int graphicsMemoryMB() const = 0;

  virtual void keepScreenAwake(bool on) = 0;
  virtual void moveToBackground() = 0;
  virtual bool openUrl(const std::string& url) = 0;
  // Title, text and one or two buttons; onButton gets the index of the chosen one.
  virtual void messageBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                          std::function<void(int)> onButton) = 0;
  virtual void setFullscreen(bool /*on*/) {}
  virtual bool fullscreen() const { return false; }

  // Phones send the app to the background where a desktop quits.
  bool isPhone() const { return phone_; }
  void setPhone(bool on) { phone_ = on; }

  bool isDeveloperBuild() const { return developer_; }
  void setDeveloperBuild(bool on) { developer_ = on; }

  // Where saves and settings live.
  const std::string& dataDir() const { return dataDir_; }
  void setDataDir(std::string d) { dataDir_ = std::move(d); }

 protected:
  bool developer_ = HOLDOUT_DEVELOPER_BUILD;
  bool phone_ = false;
  std::string dataDir_;
};

// No window, no OS: every answer is injected; what the game asked for is recorded.
class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(DeviceOverrides o = {});
  bool pumpEvents(Engine&) override { return true; }
  std::string systemLanguage() const override { return language_; }
  int systemMemoryMB() const override { return ram_; }
  int graphicsMemoryMB() const override { return vram_; }
  void keepScreenAwake(bool on) override { screenAwake = on; }
  void moveToBackground() override { ++backgroundRequests; }
  bool openUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }
  void messageBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                  std::function<void(int)> onButton) override;
  void setFullscreen(bool on) override { fullscreen_ = on; }
  bool fullscreen() const override { return fullscreen_; }

  void setLanguage(std::string l) { language_ = std::move(l); }
  void setMemory(int ramMB, int vramMB) { ram_ = ramMB; vram_ = vramMB; }

  struct Dialog {
    std::string title, text;
    std::vector<std::string> buttons;
  };
  bool screenAwake = false;
  int backgroundRequests = 0;
  std::vector<std::string> openedUrls;
  std::vector<Dialog> dialogs;
  // The button a dialog is answered with (-1: left open, the callback never runs).
  int dialogAnswer = 0;

 private:
  std::string language_ = "English";
  int ram_ = 4096, vram_ = 1024;
  bool fullscreen_ = false;
};

// The desktop platform on SDL2: window, events, OS services.
std::unique_ptr<Platform> makeSdlPlatform(DeviceOverrides o, bool withWindow, bool fullscreen);

// An address the desktop may hand to the browser: "https://" and no spaces or control characters.
bool isSecureWebAddress(const std::string& url);

// The folder SDL names for this app's data, created if needed (empty on failure).
std::string defaultDataDir();

}  // namespace eng
