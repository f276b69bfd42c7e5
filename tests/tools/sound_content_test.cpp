// Every sound the game asks for by name, and every music track, is baked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SoundContent, EveryRequiredEffectAndTrackIsBaked) {
  const fs::path content = fs::path(HOLDOUT_BINARY_DIR) / "content" / "SoundManager";
  std::ifstream list(std::string(HOLDOUT_SOURCE_DIR) + "/content/sounds/required.txt");
  ASSERT_TRUE(list) << "content/sounds/required.txt is missing";
  int names = 0;
  std::string name;
  while (std::getline(list, name)) {
    // Blank lines and lines starting with # are not names and do not count towards the total
    // below.
    if (name.empty() || name[0] == '#') continue;
    ++names;
    EXPECT_TRUE(fs::exists(content / "Sounds" / (name + ".ogg"))) << "no sound for \"" << name << "\"";
  }
  // Without a minimum, an emptied list would pass, since the loop would check nothing.
  EXPECT_GT(names, 50);
  std::vector<std::string> tracks = {"Menu", "Baza", "Boss1"};
  // Numbers are padded to two digits: 1 gives Level01 and 10 gives Level10, which makes 14 tracks
  // with the three above.
  for (int i = 1; i <= 11; ++i) tracks.push_back(std::string("Level") + (i < 10 ? "0" : "") + std::to_string(i));
  for (auto& t : tracks) EXPECT_TRUE(fs::exists(content / "Music" / (t + ".ogg"))) << "no music \"" << t << "\"";
}

}  // namespace
