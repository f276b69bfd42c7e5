/*
 * Gives localisation tests a clean manager and the means to shape what it will read. A test sets
 * the system language or writes packs and texts first, and then calls lm(), because setup reads
 * them at that point. ownContent() has to come before the file writers, which build their paths on
 * the folder it makes. TearDown drops the manager and puts back the global state before the engine
 * goes.
 */
#pragma once
// A localisation test: a fresh manager per test, over the baked content or a content root of
// the test's own making.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/prefs.hpp"
#include "game/core/core_services.hpp"
#include "game/core/costs.hpp"
#include "game/frontend/localization_manager.hpp"
#include "support/engine_fixture.hpp"

namespace localization_testing {

class LocalizationTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    holdout::LocalizationManager::Reset();
    // A process-wide value, kept so that a language chosen in one test does not leak into the
    // next.
    savedLangIndex_ = holdout::Costs::langIndex;
  }
  void TearDown() override {
    holdout::LocalizationManager::Reset();
    holdout::CoreServices::Reset();
    holdout::Costs::langIndex = savedLangIndex_;
    std::error_code ec;
    // Empty unless ownContent() ran; the error code keeps a failed delete from throwing.
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    EngineTest::TearDown();
  }

  void systemLanguage(const std::string& name) {
    // A reference cast, so it throws if the engine runs on another platform type.
    dynamic_cast<eng::HeadlessPlatform&>(engine().platform()).setLanguage(name);
  }

  // Switches the content to an empty folder of this test's own.
  void ownContent() {
    root_ = testing_support::makeTempDir("holdout-loc");
    engine().resources().setRoot(root_);
  }
  void writeFile(const std::string& resource, const std::string& bytes) {
    auto p = std::filesystem::path(root_) / resource;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A pack asset; fontsData is JSON text of the array.
  void writePack(const std::string& code, int encoding, const std::string& rollback = "EN",
                 const std::string& fontsData = "[]", const std::string& defaultFont = "DejaVu Sans") {
    writeFile("Localization/LocalizationPacks/" + code + ".json",
              R"({"languageCode":")" + code + R"(","rollbackLanguageCode":")" + rollback + R"(","encoding":)" +
                  std::to_string(encoding) + R"(,"mainFont":"Main)" + code + R"(","defaultFont":")" + defaultFont +
                  R"(","fontsData":)" + fontsData + "}");
  }
  void writeTexts(const std::string& code, const std::string& bytes) {
    writeFile("Localization/LocalizationTexts/" + code, bytes);
  }

  holdout::LocalizationManager& lm() { return holdout::LocalizationManager::Inst(); }
  // The default tells a key that was never stored from one stored empty.
  std::string storedLanguage() { return engine().prefs().getString("Language", "<absent>"); }

 private:
  std::string root_;
  int savedLangIndex_ = 2;
};

}  // namespace localization_testing
