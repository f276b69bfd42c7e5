/*
 * Reads content files under one root folder, either at once or on a worker thread. A resource path
 * goes through resolve, and so acceptablePath, before its file is opened. readAsync puts a shared
 * AsyncRead in queue_; the worker, started by the first request, takes them in order and fills in
 * ok and bytes. In frame-exact mode the request is also held in asked_, and beginFrame waits for
 * those and sets done; otherwise the worker sets it.
 */
#include "engine/assets/resources.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/log.hpp"

namespace eng {

namespace fs = std::filesystem;

std::string defaultContentDir() {
  if (char* base = SDL_GetBasePath()) {
    std::string b = base;
    SDL_free(base);
    std::error_code ec;
    if (fs::is_directory(fs::path(b) / "content", ec)) return (fs::path(b) / "content").string();
  }
  return HOLDOUT_DEFAULT_CONTENT_DIR;
}

Resources::Resources(std::string contentRoot) : root_(std::move(contentRoot)) {}

Resources::~Resources() {
  {
    // The flag is set under the mutex so the worker cannot miss it between testing its condition
    // and going to sleep. A read in progress is finished before join returns; those still queued
    // are dropped and never become done.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool Resources::acceptablePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  fs::path p(path);
  // Whole path parts are compared, so a/../b is refused while a..b passes.
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

std::string Resources::resolve(const std::string& path) const {
  if (!acceptablePath(path)) return {};
  return (fs::path(root_) / path).string();
}

bool Resources::exists(const std::string& path) const {
  std::string full = resolve(path);
  if (full.empty()) return false;
  SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

std::optional<std::string> Resources::findWithExtension(const std::string& path, const std::vector<std::string>& exts) const {
  for (auto& e : exts)
    if (exists(path + e)) return path + e;
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::readBytes(const std::string& path) const {
  std::string full = resolve(path);
  if (full.empty()) {
    log::error("Resource path refused: \"" + path + "\"");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
  if (!rw) return std::nullopt;
  Sint64 size = SDL_RWsize(rw);
  std::vector<std::uint8_t> out;
  // A size of zero or less may mean SDL cannot tell the length, so the file is then read in blocks
  // until nothing more comes. A truly empty file ends as an empty vector, not as nullopt.
  if (size > 0) {
    out.resize(std::size_t(size));
    std::size_t got = SDL_RWread(rw, out.data(), 1, out.size());
    out.resize(got);
  } else {
    std::uint8_t buf[4096];
    for (;;) {
      std::size_t got = SDL_RWread(rw, buf, 1, sizeof buf);
      if (got == 0) break;
      out.insert(out.end(), buf, buf + got);
    }
  }
  SDL_RWclose(rw);
  return out;
}

std::optional<std::string> Resources::readText(const std::string& path) const {
  auto b = readBytes(path);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

std::vector<std::string> Resources::list(const std::string& folder) const {
  std::vector<std::string> out;
  // An empty name means the root itself, which resolve would refuse.
  std::string full = folder.empty() ? root_ : resolve(folder);
  if (full.empty()) return out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(full, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::shared_ptr<AsyncRead> Resources::readAsync(const std::string& path) {
  auto r = std::make_shared<AsyncRead>();
  r->path = path;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(r);
    if (!thread_.joinable()) thread_ = std::thread([this] { worker(); });
  }
  if (frameExact_) asked_.push_back(r);
  cv_.notify_all();
  return r;
}

void Resources::setFrameExact(bool on) {
  if (on == frameExact_) return;
  // Reads held back for the next frame are not left hanging when the mode goes.
  if (!on) finishAsked();
  std::lock_guard lock(mutex_);
  frameExact_ = on;
}

void Resources::beginFrame() {
  if (frameExact_) finishAsked();
}

void Resources::finishAsked() {
  if (asked_.empty()) return;
  {
    // read_ is tested under the mutex the worker sets it under, so ok and bytes are complete
    // before done is shown. stop_ also ends the wait.
    std::unique_lock lock(mutex_);
    readCv_.wait(lock, [&] {
      return stop_ || std::all_of(asked_.begin(), asked_.end(), [](const auto& r) { return r->read_; });
    });
  }
  for (auto& r : asked_) r->done.store(true, std::memory_order_release);
  asked_.clear();
}

void Resources::worker() {
  for (;;) {
    std::shared_ptr<AsyncRead> job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) break;
      job = queue_.front();
      queue_.erase(queue_.begin());
    }
    // Read outside the lock, so a slow file does not hold up readAsync. done is stored after ok
    // and bytes, with release order, so a thread that loads it with acquire and sees true also
    // sees both.
    auto bytes = readBytes(job->path);
    job->ok = bool(bytes);
    if (bytes) job->bytes = std::move(*bytes);
    {
      std::lock_guard lock(mutex_);
      job->read_ = true;
      // In a frame-exact run the frame's thread says when it is done.
      if (!frameExact_) job->done.store(true, std::memory_order_release);
    }
    readCv_.notify_all();
  }
  // A file that is missing or cannot be sized leaves per-thread error state that SDL frees
  // only on request.
  SDL_TLSCleanup();
}

}  // namespace eng
