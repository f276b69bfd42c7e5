// Background reads in headless runs arrive on the frame after they were asked for however long
// the disk or a busy machine keeps the reader waiting, so a scripted run is the same frame for
// frame everywhere; the windowed game's frames never wait for them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_fixture.hpp"

namespace {

using testing_support::EngineTest;
namespace fs = std::filesystem;

// A file whose reader is held up until its writer lets the bytes through: a named pipe stands
// in for a slow disk or a reader thread the system does not get round to. The writer waits for
// the reader's open, then writes when told or after `latest`.
class LateFile {
 public:
  LateFile(const fs::path& path, std::string text, std::chrono::milliseconds latest = std::chrono::milliseconds(200))
      : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0600) == 0;
    if (!made_) return;
    writer_ = std::thread([this, text, latest] {
      const int fd = ::open(path_.c_str(), O_WRONLY);
      if (fd < 0) return;
      go_.get_future().wait_for(latest);
      if (::write(fd, text.data(), text.size()) < 0) ADD_FAILURE() << "the late file could not be written";
      ::close(fd);
    });
  }
  ~LateFile() {
    release();
    if (!writer_.joinable()) return;
    // A reader of our own, in case the game's never came: the writer is not left waiting in its
    // open, nor killed by writing into a pipe nobody reads.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (fd >= 0) ::close(fd);
  }
  bool made() const { return made_; }
  void release() {
    if (!released_) go_.set_value();
    released_ = true;
  }

 private:
  fs::path path_;
  bool made_ = false;
  bool released_ = false;
  std::promise<void> go_;
  std::thread writer_;
};

class BackgroundReadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = testing_support::makeTempDir("holdout-reads");
    std::ofstream(fs::path(root) / "quick.tmj") << "quick";
    engine().resources().setRoot(root);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Frames from the request until the scene is the active one.
  int framesToSwitch(const std::string& scene) {
    auto op = engine().scenes().loadAsync(scene);
    EXPECT_TRUE(op);
    int n = 0;
    while (op && engine().scenes().activeName() != scene && n < 600) {
      frames(1);
      ++n;
    }
    return n;
  }
  std::string root;
};

TEST_F(BackgroundReadTest, AHeadlessReadHeldUpIsDoneOnTheNextFrameWithItsBytes) {
  ASSERT_TRUE(engine().resources().frameExact()) << "headless engines are frame-exact";
  LateFile late(fs::path(root) / "late.tmj", "late bytes");
  ASSERT_TRUE(late.made());
  auto read = engine().resources().readAsync("late.tmj");
  auto quick = engine().resources().readAsync("quick.tmj");
  EXPECT_FALSE(read->done) << "never on the frame it was asked for";
  EXPECT_FALSE(quick->done) << "never on the frame it was asked for";
  frames(1);
  ASSERT_TRUE(read->done);
  EXPECT_TRUE(read->ok);
  EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), "late bytes");
  ASSERT_TRUE(quick->done);
  EXPECT_EQ(std::string(quick->bytes.begin(), quick->bytes.end()), "quick");
}

TEST_F(BackgroundReadTest, AMissingFileIsDoneOnTheNextFrameAndNotOk) {
  auto read = engine().resources().readAsync("nowhere.tmj");
  EXPECT_FALSE(read->done);
  frames(1);
  ASSERT_TRUE(read->done);
  EXPECT_FALSE(read->ok);
}

TEST_F(BackgroundReadTest, ALevelWhoseMapIsHeldUpOpensOnTheSameFrameAsOneReadAtOnce) {
  LateFile late(fs::path(root) / "late.tmj", "late");
  ASSERT_TRUE(late.made());
  engine().scenes().add("Quick", [](eng::World& w) { w.create("QuickRoot"); }, eng::SceneInfo{{"quick.tmj"}, 3});
  engine().scenes().add("Late", [](eng::World& w) { w.create("LateRoot"); }, eng::SceneInfo{{"late.tmj"}, 3});
  const int quick = framesToSwitch("Quick");
  const int held = framesToSwitch("Late");
  EXPECT_EQ(held, quick);
  EXPECT_TRUE(world().find("LateRoot"));
}

TEST(BackgroundReadWindowed, TheFrameNeverWaitsForARead) {
  const std::string root = testing_support::makeTempDir("holdout-reads");
  {
    eng::Resources res(root);
    ASSERT_FALSE(res.frameExact()) << "the windowed game's reads are not held back";
    LateFile late(fs::path(root) / "late.tmj", "late", std::chrono::seconds(30));
    ASSERT_TRUE(late.made());
    auto read = res.readAsync("late.tmj");
    res.beginFrame();  // the bytes are held back for 30 s: a frame that waited for them would see them
    EXPECT_FALSE(read->done);
    late.release();
    for (int i = 0; i < 2000 && !read->done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(read->done) << "done as soon as the worker has it";
    EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), "late");
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

TEST(BackgroundReadWindowed, LeavingFrameExactHandsOverTheReadsHeldBack) {
  const std::string root = testing_support::makeTempDir("holdout-reads");
  std::ofstream(fs::path(root) / "a.tmj") << "a";
  {
    eng::Resources res(root);
    res.setFrameExact(true);
    auto read = res.readAsync("a.tmj");
    res.setFrameExact(false);
    ASSERT_TRUE(read->done);
    EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), "a");
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
