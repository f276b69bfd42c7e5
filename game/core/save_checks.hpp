#pragma once
// Value checks applied to every record read from disk, before the game uses it: a file that
// parses can still hold values no part of the game expects (an older build, a hand edit, a
// flipped bit in a value). Each repair is written to the log as a warning and returned.
//
//   day, money                  below 0 -> 0
//   level                       into 0..11
//   building levels             into 0..4 (the tables have five levels)
//   heroSave[i].index           -> 0 (never filled; ignored on reading)
//   maxHealth                   into 0..13
//   health                      not a number -> maxHealth; then into 0..maxHealth
//   heroLevel, skill            below 0 -> 0
//   defence, stamina, hunting   into 0..7 (AccountData::MaxDefence, MaxStamina, MaxHunting)
//   item ID malformed           dropped (kind class not 1 or 2, definition index outside
//                               0..19 for a weapon or 20..26 for a supply)
//   weapon level above 5        -> 5
//   weapon owner above 9        -> 0 (back in the warehouse)
//   supply count                0..99999 by the packing; a count of 0 drops the entry
#include <string>
#include <vector>

#include "game/core/save_record.hpp"

namespace holdout {

std::vector<std::string> CheckProgress(Progress& p);

}  // namespace holdout
