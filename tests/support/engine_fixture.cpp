/*
 * Gives each test its own engine, seeded the same way each time, over a fresh data folder; SetUp
 * builds these parts and TearDown drops the engine first.
 */
#include "support/engine_fixture.hpp"

#include <cstdlib>

namespace testing_support {

std::string makeTempDir(const std::string& prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) return {};
  return templ;
}

void EngineTest::SetUp() {
  eng::log::setEcho(false);
  logs = std::make_unique<eng::LogCapture>();
  eng::seedAll(12345);
  dataDir = makeTempDir();
  eng::EngineConfig cfg;
  cfg.headless = true;
  engine_ = std::make_unique<eng::Engine>(cfg);
  engine_->useDataDir(dataDir);
}

void EngineTest::TearDown() {
  // The engine must be gone before its data folder is deleted.
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  logs.reset();
}

void EngineTest::frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine_->runFrame(dt);
}

}  // namespace testing_support
