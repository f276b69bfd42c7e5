#pragma once
// Packaged content by resource path ("SoundManager/Sounds/Interface/Buy", "atlases/ui.json").
// Every read goes through SDL_RWops, because on a phone the content comes out of the package.
// Paths are relative to the content root; absolute paths and ".." are refused.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eng {

struct AsyncRead {
  std::string path;
  // Set on the frame's thread at the start of a frame in frame-exact runs, by the worker
  // otherwise; the fields below are the game's to read only once it is true.
  std::atomic<bool> done{false};
  bool ok = false;
  std::vector<std::uint8_t> bytes;

 private:
  friend class Resources;
  bool read_ = false;  // the worker is through with it (guarded by the queue's mutex)
};

class Resources {
 public:
  explicit Resources(std::string contentRoot);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::string& root() const { return root_; }
  void setRoot(std::string r) { root_ = std::move(r); }

  // The full file path for a resource path, or empty when the path is not acceptable.
  std::string resolve(const std::string& path) const;
  bool exists(const std::string& path) const;
  // The first of path + each extension that exists ("" included), e.g. {".ogg", ".wav"}.
  std::optional<std::string> findWithExtension(const std::string& path, const std::vector<std::string>& exts) const;
  std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path) const;
  std::optional<std::string> readText(const std::string& path) const;
  // Files directly in a folder (names with extension), sorted. Empty when the folder is missing.
  std::vector<std::string> list(const std::string& folder) const;

  // Reads on a worker thread, one file at a time, in request order; poll done each frame.
  std::shared_ptr<AsyncRead> readAsync(const std::string& path);

  // Frame-exact (headless, scripted) runs must come out the same however fast the machine is
  // and however busy its cores: there a read asked for in one frame is done at the start of the
  // next (beginFrame waits for it), never a frame earlier or later. The windowed game is not
  // frame-exact: a read is done whenever the worker finishes it and no frame ever waits.
  void setFrameExact(bool on);
  bool frameExact() const { return frameExact_; }
  // Start of every frame, before anything looks at a read.
  void beginFrame();

  static bool acceptablePath(const std::string& path);

 private:
  void worker();
  void finishAsked();
  std::string root_;
  bool frameExact_ = false;  // written under mutex_, which the worker reads it under
  // Reads asked for and not yet shown done; the frame's thread only.
  std::vector<std::shared_ptr<AsyncRead>> asked_;
  std::mutex mutex_;
  std::condition_variable readCv_;  // a read is through
  std::vector<std::shared_ptr<AsyncRead>> queue_;
  std::thread thread_;
  bool stop_ = false;
  std::condition_variable cv_;
};

// The content root used when none is given: next to the executable, else the build's folder.
std::string defaultContentDir();

}  // namespace eng
