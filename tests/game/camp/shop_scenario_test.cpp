// The shop windows in the real camp, headless: a save with money goes in, the player buys,
// fills the warehouse, sells, hands a weapon to a survivor and upgrades it, and the save that
// comes out holds exactly what the game shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// Gun shop at level 2, warehouse at 0 (8 places), workshop at 3, living quarters at 1.
constexpr const char* kStart = R"({"day": 3, "level": 2, "money": 60000,
  "CountUpgradableFence": 0, "CountUpgradableGunShop": 2, "CountUpgradableTraining": 0, "CountUpgradableWorkShop": 3,
  "CountUpgradableLifeHouse": 1, "CountUpgradableWareHouse": 0,
  "heroSave": [HEROES],
  "stockIDs": [10000001, 10500001, 10100002, 11000002, 22300100, 22200010, 11504000, 10200000]})";

// Clicks name objects by path, so the script does not depend on the texts shown. The frames
// between clicks let one step take effect before the next. Items 4 to 7 form the second shelf
// page, hence the single Down before Item6. The count of places works out like this: four entries
// are uncarried at the start, the first weapon and the medkit make six, the cartridges and food
// join existing entries, and two more weapons make eight. DUMP stands for the output path and is
// filled in by play().
constexpr const char* kScript = R"(frames 60
scene Base
frames 30
# The gun shop: a SPAS-12, two lots of pistol cartridges, three food and a medkit.
tapworld 1.6 -1.5
frames 3
click BaseUI/DownPanel/Enter
frames 30
click Windows/GunShop/Frame/GunShopButtonsPanel_2/Down
frames 3
click Windows/GunShop/Frame/Shelf/Item6
frames 3
click Windows/GunShop/Frame/Description/Buy
frames 3
click Windows/GunShop/ConfirmBuyW/Frame/Yes
frames 3
click Windows/GunShop/Frame/GunShopButtonsPanel/Ammo
frames 3
click Windows/GunShop/Frame/Ammunition/Ammo0
frames 3
click Windows/GunShop/ConfirmBuyAmmoW/Frame/More
frames 3
click Windows/GunShop/ConfirmBuyAmmoW/Frame/Yes
frames 3
click Windows/GunShop/Frame/GunShopButtonsPanel/Supplies
frames 3
click Windows/GunShop/Frame/Provisions/Food
frames 3
click Windows/GunShop/ConfirmBuyProvisionW/Frame/More
frames 2
click Windows/GunShop/ConfirmBuyProvisionW/Frame/More
frames 3
click Windows/GunShop/ConfirmBuyProvisionW/Frame/Yes
frames 3
click Windows/GunShop/Frame/Provisions/Medkit
frames 3
click Windows/GunShop/ConfirmBuyProvisionW/Frame/Yes
frames 3
# A Beretta and an MP5 fill the eight places; the M4A1 finds no room and leads to the warehouse.
click Windows/GunShop/Frame/GunShopButtonsPanel/Weapons
frames 3
click Windows/GunShop/Frame/Shelf/Item4
frames 3
click Windows/GunShop/Frame/Description/Buy
frames 3
click Windows/GunShop/ConfirmBuyW/Frame/Yes
frames 3
click Windows/GunShop/Frame/Shelf/Item5
frames 3
click Windows/GunShop/Frame/Description/Buy
frames 3
click Windows/GunShop/ConfirmBuyW/Frame/Yes
frames 3
click Windows/GunShop/Frame/Shelf/Item7
frames 3
click Windows/GunShop/WindowNoMorePlace/Frame/Yes
frames 5
# The warehouse: the Beretta, then 130 of the 160 pistol cartridges.
click Windows/Warehouse/Frame/Content/Place0/Button
frames 3
click Windows/Warehouse/SaleWeaponConfirmW/Frame/Yes
frames 3
click Windows/Warehouse/Frame/Buttons_Panel_2/Down
frames 3
click Windows/Warehouse/Frame/Content/Place2/Button
frames 3
click Windows/Warehouse/SaleProvisonConfirmW/Frame/Fewer
frames 3
click Windows/Warehouse/SaleProvisonConfirmW/Frame/Yes
frames 3
# The living quarters: the MP5 for survivor 1, whose Mossberg goes back.
click Windows/Warehouse/Frame/Leave
frames 3
click BaseUI/DownPanel/Cancel
frames 3
tapworld -5.25 -1.5
frames 3
click BaseUI/DownPanel/Enter
frames 5
click Windows/LivingQuarters/Frame/PanelOne/Cells/HeroCell1/ButtonOpen
frames 5
click Windows/LivingQuarters/Frame/PanelTwo/PrimaryWeapon/Change
frames 5
click Windows/Warehouse/Frame/Content/Place2/Button
frames 10
click Windows/LivingQuarters/Frame/Close
frames 3
click Windows/LivingQuarters/Frame/Close
frames 3
click BaseUI/DownPanel/Cancel
frames 3
# The workshop: the MP5, now carried, one level up.
tapworld -1.85 -1.5
frames 3
click BaseUI/DownPanel/Enter
frames 5
click Windows/Workshop/Frame/List/Down
frames 3
click Windows/Workshop/Frame/List/Place3/Button
frames 3
click Windows/Workshop/Frame/Upgrade/UpgradeButton
frames 3
click Windows/WindowConfirmUpgrade/Frame/Yes
frames 3
dump DUMP
)";

// A file that cannot be opened gives an empty string, which later parses to a discarded JSON value
// instead of ending the test here.
std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces each occurrence and goes on searching after the inserted text, so a replacement that
// contains the searched word does not loop. The searched text must not be empty, since that
// matches everywhere. Case matters: in "dump DUMP" the command stays and the path is filled in.
std::string replaced(std::string s, const std::string& what, const std::string& with) {
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
  return s;
}

// The two views to compare: dump is what the running game reported at the end of the script, save
// is what the tool reads back from the file it left behind.
struct Outcome {
  nlohmann::json dump, save;
};

// Runs the whole round trip in a directory of its own: JSON start state to save file, the game
// playing the script on it, then the save file back to JSON. The checks are EXPECTs because
// gtest's ASSERT macros cannot be used in a function that returns a value.
Outcome play(const std::string& language) {
  const std::string dir = testing_support::makeTempDir("holdout-shop");
  std::string heroes;
  // Nine survivors with equal values, of whom the first three are active.
  for (int i = 0; i < 9; ++i)
    heroes += std::string(i ? ", " : "") + "{\"index\": " + std::to_string(i) + ", \"active\": " + (i < 3 ? "true" : "false") +
              ", \"health\": 10.0, \"maxHealth\": 10, \"heroLevel\": 0, \"skill\": 0, \"defence\": 0, \"stamina\": 0, \"hunting\": 0}";
  // The stream is a temporary, so it is flushed and closed at the end of the statement. The tools
  // started below would otherwise read an incomplete file.
  std::ofstream(dir + "/start.json") << replaced(kStart, "HEROES", heroes);
  std::ofstream(dir + "/prefs.json") << R"({"Language": {"s": ")" << language
                                     << R"("}, "result_gdpr": {"i": 1}, "result_gdpr_sdk": {"i": 0}, "isPrivacyPolicyAccepted": {"i": 1}, "isFirstTimeOpened": {"i": 0}})";
  std::ofstream(dir + "/script.txt") << replaced(kScript, "DUMP", dir + "/dump.json");
  const std::string tool = HOLDOUT_SAVE_TOOL;
  EXPECT_EQ(std::system((tool + " write " + dir + "/start.json " + dir + "/save.dat").c_str()), 0);
  // The seed is fixed so that runs repeat, and both output streams go to a log that is printed if
  // the run fails.
  const std::string game = std::string(HOLDOUT_BINARY_DIR) + "/holdout --headless --seed 4 --data-dir " + dir + " --script " +
                           dir + "/script.txt > " + dir + "/run.log 2>&1";
  const int rc = std::system(game.c_str());
  // std::system returns a wait status, not an exit code. The exit code is valid only after a
  // normal exit, so that is tested first, and a crash counts as a failure.
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << read(dir + "/run.log");
  EXPECT_EQ(std::system((tool + " dump " + dir + "/save.dat > " + dir + "/save.json").c_str()), 0);
  // The last argument turns off exceptions: unreadable JSON yields a discarded value, which the
  // test's is_object() checks catch.
  Outcome out{nlohmann::json::parse(read(dir + "/dump.json"), nullptr, false),
              nlohmann::json::parse(read(dir + "/save.json"), nullptr, false)};
  // Both files are already parsed into memory, so the directory can go.
  fs::remove_all(dir);
  return out;
}

class ShopScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(ShopScenario, EveryTradeEndsUpInTheSave) {
  const Outcome o = play(GetParam());
  // Without these two checks, indexing a discarded value below would throw instead of giving a
  // clear failure.
  ASSERT_TRUE(o.dump.is_object());
  ASSERT_TRUE(o.save.is_object());
  // 60000 - 6500 SPAS-12 - 1000 two pistol lots - 300 food - 500 medkit - 700 - 3000 (filling up)
  // + 350 for the Beretta + 1083 for 130 cartridges - 650 for the MP5's upgrade.
  EXPECT_EQ(o.dump["account"]["money"], 48783);
  // Some entries traced: 22300100 becomes 22300030, as 100 + 60 bought - 130 sold leaves 30, and
  // 22200010 becomes 22200013 with three food. 11000002 loses its carrier and becomes 11000000.
  // The order counts too, since JSON arrays compare place by place.
  const nlohmann::json stock = {10000001, 10500001, 10100002, 11000000, 22300030, 22200013, 11504000, 10200000, 11100000, 22000001, 10601002};
  EXPECT_EQ(o.dump["stock"], stock) << "the Mossberg back in the warehouse, the MP5 carried by survivor 1 at level 1";
  EXPECT_EQ(o.save["money"], o.dump["account"]["money"]);
  EXPECT_EQ(o.save["stockIDs"], o.dump["stock"]);
  // List position 1 is the survivor whose items end in 002, as 0 is kept for items nobody carries.
  // The new weapon takes the first place and the second weapon is the one he started with.
  EXPECT_EQ(o.dump["survivors"]["list"][1]["weapon"], nlohmann::json({10601002, 10100002}));
}

// The same script and the same expected numbers for both languages: a translation may change texts
// but no object path and no result.
INSTANTIATE_TEST_SUITE_P(Languages, ShopScenario, ::testing::Values("EN", "RU"));

}  // namespace
