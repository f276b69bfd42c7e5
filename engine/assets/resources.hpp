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
  std::atomic<bool> done{false};
  bool ok = false;                 // read only after done
  std::vector<std::uint8_t> bytes;  // read only after done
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

  static bool acceptablePath(const std::string& path);

 private:
  void worker();
  std::string root_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<AsyncRead>> queue_;
  std::thread thread_;
  bool stop_ = false;
  std::condition_variable cv_;
};

// The content root used when none is given: next to the executable, else the build's folder.
std::string defaultContentDir();

}  // namespace eng
