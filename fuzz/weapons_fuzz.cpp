// The weapon and item table (data/weapons.json): a table or the reasons it is refused.
#include "fuzz/fuzz_support.hpp"
#include "game/core/content_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  holdout::WeaponDataBase db;
  std::vector<std::string> errors;
  if (!holdout::LoadWeaponDataBase(fuzz::text(data, size), db, errors) && errors.empty()) __builtin_trap();
  return 0;
}
