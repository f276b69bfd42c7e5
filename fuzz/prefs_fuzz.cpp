// The settings file, prefs.json: anything in it must give a store (damaged entries dropped, a
// damaged file kept aside), and what the store writes back must read back whole and the same.
#include "engine/platform/prefs.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const auto dir = fuzz::scratch() / "prefs";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const auto path = dir / "prefs.json";
  fuzz::writeFile(path, data, size);
  eng::Prefs p;
  p.open(path.string());
  // Touch every key the game uses, with every type, as the game would.
  for (const char* key : {"MusicVolume", "SoundVolume", "isFirstTimeOpened", "isPrivacyPolicyAccepted", "Language",
                          "result_gdpr", "result_gdpr_sdk", "SM_MusicVolume", "SM_SoundVolume", "SM_MusicMute", "SM_SoundMute"}) {
    (void)p.getInt(key, 0);
    (void)p.getFloat(key, 1);
    (void)p.getString(key, "");
  }
  p.setInt("fuzz", 1);
  if (!p.save()) __builtin_trap();
  eng::Prefs again;
  if (!again.open(path.string())) __builtin_trap();  // the writer wrote what the reader refuses
  if (again.getInt("fuzz", 0) != 1) __builtin_trap();
  return 0;
}
