#pragma once
// Small services every camp window shares: the localised text of a key, saving once after an
// operation of several steps, the interface sounds, the rewarded video and the survivor
// figures shown in the windows.
#include <string>

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace holdout {

struct Hero;

namespace camp {

// The text of a key in the current language, or the key itself.
std::string Loc(const std::string& key);
// The same, with the English text when the table has no such key.
std::string Loc(const std::string& key, const std::string& fallback);
// A whole sentence of the table with its {0} filled in: each language words (and declines)
// the phrase its own way instead of having it glued together from single words.
std::string Phrase(const std::string& key, const std::string& fallback, const std::string& arg);

// Saves go through the game manager at once; while a SaveOnce lives they are held back and
// written once when the outermost one ends, so an operation of several steps never leaves a
// save file with only half of its changes.
class SaveOnce {
 public:
  SaveOnce();
  ~SaveOnce();
  SaveOnce(const SaveOnce&) = delete;
  SaveOnce& operator=(const SaveOnce&) = delete;
  // Asks for a save now, or at the end of the outermost SaveOnce.
  static void Save();
  static bool holding();
};

void PlayUiSound(const std::string& name);

// "6/10" beside a survivor's health pips: a part-filled pip alone does not say how hurt one is.
// A survivor still standing never reads as 0.
std::string HealthFigure(const Hero& h);
// A count of things bought, sold or found, in the one form every window uses: "20x".
std::string Times(int count);

// The rewarded video for placement "base".
bool RewardedReady();
// What the rewarded button says: the reward when a video is ready, else when the next one comes.
std::string RewardedCaption();
void ShowRewardedVideo();

}  // namespace camp
}  // namespace holdout
