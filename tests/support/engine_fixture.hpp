#pragma once
// A headless engine per test: fixed frame time, captured log lines, a fresh data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

namespace testing_support {

std::string makeTempDir(const std::string& prefix = "holdout-test");

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n frames of the given length (1/60 s unless said otherwise).
  void frames(int n, float dt = 1.0f / 60.0f);
  eng::Engine& engine() { return *engine_; }
  eng::World& world() { return engine_->world(); }

  std::unique_ptr<eng::LogCapture> logs;
  std::unique_ptr<eng::Engine> engine_;
  std::string dataDir;
};

}  // namespace testing_support
