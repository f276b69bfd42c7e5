/*
 * Pins down how items are packed into decimal IDs and how the warehouse stock built on them
 * behaves. WHIDB::total is the shared static list that adding, removing and saving work on;
 * GetStock derives a view from it, split into lots. A save keeps just the IDs, so each entry must
 * be rebuilt from its number alone. Checks on whole lists assume that the stock and the saves
 * counter start out empty.
 */
#include "game/core/item_stock.hpp"

#include <gtest/gtest.h>

#include "game/core/core_test_util.hpp"
#include "game/core/nrbf.hpp"
#include "game/core/save_record.hpp"

namespace holdout {
namespace {

using T = WareHouseItemType;

class StockTest : public test::CoreFixture {};

// The fields expected from one ID. Weapon 10203001 splits as 1|02|03|001: type 1, index 2, level
// 3, owner 1. Supply 22301500 splits as 2|23|01500: type 2, index 23, count 1500. Weapons have
// count 0; supplies have level and owner 0 and no ammo type.
struct IdCase {
  int id;
  int myType, index, level, owner, count;
  T type, ammo;
};

TEST_F(StockTest, ItemIdPackingTable) {
  // The weapon rows sit on the edges where the kind changes: index 4 to 5, 9 to 10 and 14 to 15,
  // up to the last index, 19. 22699999 has both the highest supply index and the largest count.
  const std::vector<IdCase> cases = {
      {10203001, 1, 2, 3, 1, 0, T::PISTOL, T::PISTOL_AMMO},
      {10000000, 1, 0, 0, 0, 0, T::PISTOL, T::PISTOL_AMMO},
      {10400009, 1, 4, 0, 9, 0, T::PISTOL, T::PISTOL_AMMO},
      {10500001, 1, 5, 0, 1, 0, T::PISTOL_AUTOMAT, T::PISTOL_AUTOMAT_AMMO},
      {10905003, 1, 9, 5, 3, 0, T::PISTOL_AUTOMAT, T::PISTOL_AUTOMAT_AMMO},
      {11000000, 1, 10, 0, 0, 0, T::SHOTGUN, T::SHOTGUN_AMMO},
      {11401002, 1, 14, 1, 2, 0, T::SHOTGUN, T::SHOTGUN_AMMO},
      {11503002, 1, 15, 3, 2, 0, T::AUTOMAT, T::AUTOMAT_AMMO},
      {11905009, 1, 19, 5, 9, 0, T::AUTOMAT, T::AUTOMAT_AMMO},
      {22300100, 2, 23, 0, 0, 100, T::PISTOL_AMMO, T::NONE},
      {22301500, 2, 23, 0, 0, 1500, T::PISTOL_AMMO, T::NONE},
      {22000001, 2, 20, 0, 0, 1, T::MEDKIT, T::NONE},
      {22100001, 2, 21, 0, 0, 1, T::DEFEBLIRATOR, T::NONE},
      {22200040, 2, 22, 0, 0, 40, T::PROVISION, T::NONE},
      {22699999, 2, 26, 0, 0, 99999, T::SHOTGUN_AMMO, T::NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(itemid::IsWellFormed(c.id));
    WareHouseItem item(c.id);
    EXPECT_EQ(item.ID, c.id);
    EXPECT_EQ(item.myType, c.myType);
    EXPECT_EQ(item.weaponIndex, c.index);
    EXPECT_EQ(item.weaponLevel, c.level);
    EXPECT_EQ(item.weaponOwner, c.owner);
    EXPECT_EQ(item.Count, c.count);
    EXPECT_EQ(item.Type, c.type);
    EXPECT_EQ(item.ammoType, c.ammo);
    // Supplies share one table with the weapons, indexed by the same two digits, so DataBase needs
    // entries up to 26.
    EXPECT_EQ(item.name, CoreServices::weapons->DataBase[std::size_t(c.index)].WeaponName);
    EXPECT_EQ(item.CostBuy, CoreServices::weapons->DataBase[std::size_t(c.index)].Price);
    // Packing has to be the exact inverse of unpacking, or an ID would change merely by being
    // refreshed.
    EXPECT_EQ(item.RefreshID(), c.id);
    if (c.myType == 1) EXPECT_EQ(itemid::WeaponID(c.index, c.level, c.owner), c.id);
    else EXPECT_EQ(itemid::SupplyID(c.type, c.count), c.id);
  }
  // Among these, 12000000 is a weapon with index 20, 21900001 a supply with index 19, 22700001 a
  // supply with index 27 and 30000000 has type 3. The smallest int is written as a subtraction
  // because 2147483648 doesn't fit an int.
  for (int bad : {0, -1, 9999999, 12000000, 19999999, 21900001, 22700001, 29999999, 30000000, 2147483647, -2147483647 - 1})
    EXPECT_FALSE(itemid::IsWellFormed(bad)) << bad;
}

TEST_F(StockTest, BuildingFromAnIdLogsAndCopiesTheModel) {
  eng::LogCapture log;
  WareHouseItem usp(10000001);
  EXPECT_TRUE(log.contains("WHI-index=0;  WHI-name=USP"));
  EXPECT_EQ(usp.PistolType, Weapon::PistolType::USP);
  EXPECT_EQ(usp.sWeaponIcon, "weapons/icon/usp");
  EXPECT_EQ(usp.sWeaponBig, "weapons/hand/usp");
  WareHouseItem ak(11500003);
  // AK is spelled in Cyrillic letters here and in Latin letters in the next check. Both
  // enumerators must have the same value.
  EXPECT_EQ(ak.AutomatType, Weapon::AutomatType::АК_47);
  EXPECT_EQ(ak.AutomatType, Weapon::AutomatType::AK_47);
  // The localised name where the language has the key.
  CoreServices::localize = [](const std::string& key) -> std::optional<std::string> {
    if (key == "USP") return "Ю-Эс-Пи";
    return std::nullopt;
  };
  log.clear();
  WareHouseItem again(10000001);
  EXPECT_TRUE(log.contains("WHI-index=0;  WHI-name=Ю-Эс-Пи"));
  // The lookup has no entry for UZI, so Name() falls back to the name in the weapon definitions.
  EXPECT_EQ(WareHouseItem(10500001).Name(), "UZI");
}

TEST_F(StockTest, AnIdFromDamageNeverCrashes) {
  CoreServices::weapons = nullptr;  // also without definitions
  for (int id : {0, -1, -2147483647 - 1, 2147483647, 99999999, 19999999})
    EXPECT_NO_FATAL_FAILURE({ WareHouseItem item(id); (void)item.GetAmmoVolume(); });
  // With the definitions back in place, the refusal that follows is due to the ID and not to a
  // missing table.
  CoreServices::weapons = &test::ContentWeapons();
  EXPECT_EQ(WHIDB::Add(99999999), nullptr);
  EXPECT_TRUE(WHIDB::total.empty());
}

TEST_F(StockTest, UpgradeLevelStopsAtFive) {
  WareHouseItem w(10504002);
  w.UpgradeLevel();
  EXPECT_EQ(w.weaponLevel, 5);
  // Level 4 to 5 adds 1000 to the ID, from 10504002 to 10505002. A second upgrade leaves both
  // alone, which keeps the AmmoCount lookup by level at index 5 or below.
  EXPECT_EQ(w.ID, 10505002);
  EXPECT_EQ((w.ID / 1000) % 100, 5);
  w.UpgradeLevel();
  EXPECT_EQ(w.ID, 10505002);
  EXPECT_EQ(w.GetAmmoVolume(), test::ContentWeapons().DataBase[5].AmmoCount[5]);
  w.SetOwner(0);
  // Setting the owner repacks the ID at once: owner 0 turns the ending 002 into 000, the form of a
  // weapon lying in the warehouse.
  EXPECT_EQ(w.ID, 10505000);
}

TEST_F(StockTest, SupplyCountsAndRemoval) {
  WHIDB::Add(T::MEDKIT, 1);
  EXPECT_TRUE(WHIDB::ItemInBase(T::MEDKIT));
  EXPECT_EQ(TotalIDs(), std::vector<int>{22000001});
  WHIDB::Add(T::MEDKIT, 4);
  EXPECT_EQ(TotalIDs(), std::vector<int>{22000005});
  // A negative count takes pieces out, and an entry that reaches zero is removed, so ItemInBase
  // needs no check on the count.
  WHIDB::Add(T::MEDKIT, -5);
  EXPECT_FALSE(WHIDB::ItemInBase(T::MEDKIT));
  EXPECT_TRUE(WHIDB::total.empty());
  // With no entry present, a zero or negative count creates none.
  WHIDB::Add(T::PROVISION, 0);
  WHIDB::Add(T::PROVISION, -3);
  EXPECT_TRUE(WHIDB::total.empty());
  // A count can never spill into the next kind's digits.
  WHIDB::Add(T::PISTOL_AMMO, 99990);
  eng::LogCapture log;
  WHIDB::Add(T::PISTOL_AMMO, 100);
  // 99990 + 100 = 100090 would pack as 22400090, which reads as 90 pieces of kind 24. Capping at
  // 99999 keeps the count within its five digits.
  EXPECT_EQ(TotalIDs(), std::vector<int>{22399999});
  EXPECT_TRUE(log.contains("WHIDB.Add: count of PISTOL_AMMO 100090 capped at 99999"));
  // A weapon kind is not a supply.
  WHIDB::Add(T::SHOTGUN, 3);
  EXPECT_EQ(WHIDB::total.size(), 1u);
  EXPECT_EQ(saves, 0);  // Add never saves
}

TEST_F(StockTest, CreateItemSavesAndFindsBySupplyId) {
  eng::LogCapture log;
  WHIDB::CreateItem(T::SHOTGUN_AMMO, 20);
  EXPECT_TRUE(log.contains(" Base + id= 26"));
  EXPECT_EQ(saves, 1);
  WHIDB::CreateItem(T::SHOTGUN_AMMO, 10);
  EXPECT_EQ(saves, 2);
  ASSERT_EQ(WHIDB::total.size(), 1u);
  EXPECT_EQ(WHIDB::total[0]->Count, 30);
  // CreateItem raised Count to 30 but left the ID at 20 pieces, so between saves Count is the
  // value to read. RefreshIDsForSave repacks the IDs in total as well as returning them.
  EXPECT_EQ(WHIDB::total[0]->ID, 22600020);  // left for the save to recompute
  EXPECT_EQ(WHIDB::RefreshIDsForSave(), std::vector<int>{22600030});
  EXPECT_EQ(WHIDB::total[0]->ID, 22600030);
  WHIDB::CreateItem2(11000000);
  EXPECT_EQ(saves, 3);
  EXPECT_EQ(WHIDB::total.size(), 2u);
}

TEST_F(StockTest, ReturnResorcesOnBase) {
  WHIDB::ReturnResorcesOnBase(T::MEDKIT, 3);
  EXPECT_EQ(TotalIDs(), std::vector<int>{22000003});
  // The number replaces the stored count instead of adding to it: 3 and then 1 leaves 1. Zero
  // removes the entry, and a negative number creates none.
  WHIDB::ReturnResorcesOnBase(T::MEDKIT, 1);
  EXPECT_EQ(TotalIDs(), std::vector<int>{22000001});
  WHIDB::ReturnResorcesOnBase(T::MEDKIT, 0);
  EXPECT_TRUE(WHIDB::total.empty());
  WHIDB::ReturnResorcesOnBase(T::PROVISION, -1);
  EXPECT_TRUE(WHIDB::total.empty());
  EXPECT_EQ(saves, 0);
}

// Turns a stock list into plain numbers for comparison. Supplies show their count; weapons show
// -index - 1, so index 0 becomes -1 and can't be taken for a count. The shotgun, index 10, shows
// as -11.
std::vector<int> Counts(const std::vector<WareHouseItemPtr>& v) {
  std::vector<int> c;
  for (auto& e : v) c.push_back(e->IsWeapon() ? -e->weaponIndex - 1 : e->Count);
  return c;
}

TEST_F(StockTest, WarehouseViewSplitsLotsAndSorts) {
  WHIDB::Add(T::SHOTGUN_AMMO, 450);
  EXPECT_EQ(Counts(WHIDB::GetStock()), (std::vector<int>{200, 200, 50}));
  // Lots are separate objects, so changing a lot's Count doesn't change the entry in total.
  for (auto& lot : WHIDB::stock) EXPECT_NE(lot, WHIDB::total[0]);  // new objects
  WHIDB::Add(T::MEDKIT, 41);
  WHIDB::Add(11000000);  // shotgun in the warehouse
  WHIDB::Add(10000001);  // a pistol carried by survivor 0: takes no place
  WHIDB::Add(10100000);
  // weapons by index, then medkits (20) in lots of 20, then shotgun shells (26) in lots of 200
  EXPECT_EQ(Counts(WHIDB::GetStock()), (std::vector<int>{-2, -11, 20, 20, 1, 200, 200, 50}));
  EXPECT_EQ(&WHIDB::GetStock(), &WHIDB::stock);
  // Filter 1 yields the main weapons and 2 the pistols. Filter 3 keeps the order of total and
  // leaves supplies whole, so 450 isn't split. The carried 10000001 appears in none of them.
  EXPECT_EQ(Counts(WHIDB::GetStock(1)), (std::vector<int>{-11}));
  EXPECT_EQ(Counts(WHIDB::GetStock(2)), (std::vector<int>{-2}));
  EXPECT_EQ(Counts(WHIDB::GetStock(3)), (std::vector<int>{450, 41, -11, -2}));
  std::vector<WareHouseItemPtr> guns;
  WHIDB::GetGuns(guns);
  // GetGuns includes the carried pistol, unlike the warehouse view, hence three.
  EXPECT_EQ(guns.size(), 3u);
  EXPECT_EQ(WHIDB::GetNumberOfProps(T::SHOTGUN_AMMO), 450);
  EXPECT_EQ(WHIDB::GetNumberOfProps(T::PISTOL), 0);
}

TEST_F(StockTest, PlaceInStockTable) {
  // One question to IsPlaceInStock: do num pieces of kind fit beside the entries in ids at this
  // warehouse level?
  struct Case {
    const char* what;
    int warehouseLevel;
    std::vector<int> ids;
    T kind;
    int num;
    bool fits;
  };
  // Level 0 has 8 places. Six weapons, one medkit lot of up to 20 and one lot of 200 rounds fill
  // them. 15 + 5 medkits still make one lot, while 15 + 6 = 21 would need a ninth place. At level
  // 4, 24 places hold 24 * 200 = 4800 rounds and not one more.
  const std::vector<Case> cases = {
      {"worked example", 0, {11000000, 22300150}, T::PISTOL_AMMO, 100, true},
      {"exactly full, one more lot", 0, {10000000, 10100000, 10200000, 10300000, 10400000, 10500000, 22000020, 22300200}, T::MEDKIT, 1, false},
      {"exactly full, into the partial lot", 0, {10000000, 10100000, 10200000, 10300000, 10400000, 10500000, 22000015, 22300200}, T::MEDKIT, 5, true},
      {"exactly full, one past the partial lot", 0, {10000000, 10100000, 10200000, 10300000, 10400000, 10500000, 22000015, 22300200}, T::MEDKIT, 6, false},
      {"carried weapons take no place", 0, {10000001, 10100001, 10200001, 10300001, 10400001, 10500001, 10600001, 10700001, 10800001}, T::MEDKIT, 160, true},
      {"level 4 warehouse has 24 places", 4, {}, T::PISTOL_AMMO, 24 * 200, true},
      {"level 4 warehouse, one piece more", 4, {}, T::PISTOL_AMMO, 24 * 200 + 1, false},
      {"a weapon is one place", 0, {10000000, 10100000, 10200000, 10300000, 10400000, 10500000, 10600000}, T::SHOTGUN, 1, true},
      {"a weapon into a full warehouse", 0, {10000000, 10100000, 10200000, 10300000, 10400000, 10500000, 10600000, 10700000}, T::SHOTGUN, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Stock and building levels are static, so each case clears the one and sets the other before
    // restoring its IDs.
    WHIDB::Clear();
    AccountData::BuildingUpgrade[std::size_t(idx(BUILDING_TYPE::WAREHOUSE))] = c.warehouseLevel;
    WHIDB::Restore(c.ids);
    EXPECT_EQ(WHIDB::IsPlaceInStock(c.kind, c.num), c.fits);
  }
}

TEST_F(StockTest, PlaceInStockLogLine) {
  WHIDB::Restore({11000000, 22300150});
  eng::LogCapture log;
  EXPECT_TRUE(WHIDB::IsPlaceInStock(T::PISTOL_AMMO, 100));
  // The shotgun and one lot of 150 rounds take 2 places. 150 + 100 = 250 rounds need 2 lots in
  // place of 1, so 2 - 1 + 2 = 3 of 8 places are used.
  EXPECT_TRUE(log.contains(
      "_placesMax=8; _placesCur=2; type_=PISTOL_AMMO; _num=150; _lot=200; _placesOfThis=1;_numNew=250; _placesOfThisNew=2; _placesCurNew=3"));
}

TEST_F(StockTest, GetAmmoForLogsWhatItExamines) {
  WHIDB::Restore({11000000, 22300150, 22600040});
  eng::LogCapture log;
  WareHouseItem shotgun(11000000);
  // Building the shotgun logs a line of its own, which must go before the exact list is compared.
  log.clear();
  EXPECT_EQ(WHIDB::GetAmmoFor(shotgun), 40);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"ammo t=SHOTGUN_AMMO", "i=0", "i Type=SHOTGUN", "i=1", "i Type=PISTOL_AMMO", "i=2",
                                                   "i Type=SHOTGUN_AMMO", "i===2"}));
  WareHouseItem rifle(11500000);
  EXPECT_EQ(WHIDB::GetAmmoFor(rifle), 0);
}

TEST_F(StockTest, HeroWeaponsFirstOneWins) {
  WHIDB::Restore({10100002, 10000001, 11000000, 10300001, 10500001, 11500001});
  Hero::SelectHero(0);
  ASSERT_EQ(Hero::selHero, &heroes[0]);
  // Survivor 0 owns the IDs ending in 001. true asks for a pistol and false for a main weapon, and
  // the entry nearest the front of total wins: 10000001 before 10300001.
  EXPECT_EQ(WHIDB::GetHeroWeaponID(true), 10000001);
  EXPECT_EQ(WHIDB::GetHeroWeaponID(false), 10500001);
  Hero::SelectHero(2);
  EXPECT_EQ(WHIDB::GetHeroWeapon(true), nullptr);
  // No ID ends in 003, so survivor 2 has no weapon: the pointer is null and the ID form gives 0.
  EXPECT_EQ(WHIDB::GetHeroWeaponID(false), 0);
  Hero::SelectHero(1);
  EXPECT_EQ(WHIDB::GetHeroWeaponID(true), 10100002);
  Hero::selHero = nullptr;
  EXPECT_EQ(WHIDB::GetHeroWeapon(true), nullptr);
}

TEST_F(StockTest, HeroReturnWeaponToStock) {
  WHIDB::Restore({10000001, 10300001, 10500001});
  Hero::SelectHero(0);
  WareHouseItem anyPistol(10400000);
  WHIDB::HeroReturnWeaponToStock(anyPistol);
  // The argument only says which slot to empty; 10400000 isn't in the stock. The selected
  // survivor's first pistol loses its owner digits in place, and the second, 10300001, stays with
  // him.
  EXPECT_EQ(TotalIDs(), (std::vector<int>{10000000, 10300001, 10500001}));
  WareHouseItem anyMain(11000000);
  WHIDB::HeroReturnWeaponToStock(anyMain);
  EXPECT_EQ(TotalIDs(), (std::vector<int>{10000000, 10300001, 10500000}));
}

TEST_F(StockTest, RemoveTakesThatEntry) {
  WHIDB::Restore({10000000, 10000000});
  auto second = WHIDB::total[1];
  // Both entries have the same ID, so Remove has to go by the object itself. Removing an object
  // that is no longer in the list does nothing.
  WHIDB::Remove(second);
  ASSERT_EQ(WHIDB::total.size(), 1u);
  EXPECT_NE(WHIDB::total[0], second);
  WHIDB::Remove(second);
  EXPECT_EQ(WHIDB::total.size(), 1u);
}

TEST_F(StockTest, FirstInitStock) {
  FirstInit(heroes);
  EXPECT_EQ(TotalIDs(), (std::vector<int>{22300100, 22400030, heroes[0].WeapID1, heroes[0].WeapID2, 22100001}));
  EXPECT_EQ(Hero::selHero, &heroes[0]);
  ASSERT_TRUE(heroes[0].weapon[0]);
  ASSERT_TRUE(heroes[0].weapon[1]);
  EXPECT_EQ(heroes[0].weapon[0]->ID, heroes[0].WeapID1);
  EXPECT_EQ(heroes[0].weapon[1]->ID, heroes[0].WeapID2);
  EXPECT_EQ(saves, 0);
}

TEST_F(StockTest, FirstInitSkipsWeaponIdsOfZero) {
  heroes[0].WeapID1 = 0;
  eng::LogCapture log;
  FirstInit(heroes);
  EXPECT_EQ(TotalIDs(), (std::vector<int>{22300100, 22400030, heroes[0].WeapID2, 22100001}));
  // A weapon ID of 0 means no weapon and must be skipped before it is parsed, or it would be
  // logged as malformed.
  EXPECT_FALSE(log.containsSubstring("malformed"));
  EXPECT_EQ(heroes[0].weapon[0], nullptr);
  heroes[0].WeapID2 = 0;
  WHIDB::Clear();
  FirstInit(heroes);
  EXPECT_EQ(TotalIDs(), (std::vector<int>{22300100, 22400030, 22100001}));
}

TEST_F(StockTest, StockSurvivesSaveAndLoadInOrder) {
  WHIDB::Restore({10000001, 22301500, 11503002, 22600450, 10202000});
  // Repeated cycles would expose entries that get split, merged or reordered a little each time.
  // 1500 rounds are far more than one lot of 200, yet remain a single entry.
  for (int cycle = 0; cycle < 5; ++cycle) {
    Progress p;
    p.stockIDs = WHIDB::RefreshIDsForSave();
    const auto r = nrbf::DecodeProgress(nrbf::EncodeProgress(p));
    ASSERT_TRUE(r.ok);
    WHIDB::Restore(r.progress.stockIDs);
  }
  EXPECT_EQ(TotalIDs(), (std::vector<int>{10000001, 22301500, 11503002, 22600450, 10202000}));
  EXPECT_EQ(WHIDB::GetNumberOfProps(T::PISTOL_AMMO), 1500);
}

}  // namespace
}  // namespace holdout
